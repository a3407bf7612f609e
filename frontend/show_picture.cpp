// Grey-level pictures, markers, the four-up layout and the histogram bars.
#include "frontend/show_picture.h"

#include <cstdio>

#include "engine/numconv.h"

// Draws heightfields and histogram counts onto a bitmap the caller supplies, keeping no state
// between calls. The single picture and the four-up layout both go through draw_hf_image, each
// with its own target rectangles. show_single also turns the look-at and eye points into pixel
// positions and returns them for a later call of show_labels. FAR_AWAY is the value those two
// share for markers without a place.
enum {
    INK = 0,          // labels
    MARKER_INK = 1,   // the "L" and "E" letters
    SIGHT_LINE = 127, // from "E" to "L" when one lies outside the area
    BARS = 10,        // histogram bars
    BARS_BACK = 200,  // histogram background
    FAR_AWAY = -30000 // a marker with no place on the picture
};

int draw_hf_image(BITMAP *bmp, const HF *hf, Pic_rect target, int square)
{
    if (!hf->data)
        return 1;
    if (is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 8)
        return draw_hf_rows(hf, target, square, bmp->line, bmp->w, bmp->h);
    // Elsewhere draw on a memory copy and put it back in one blit.
    BITMAP *canvas = create_bitmap_ex(8, bmp->w, bmp->h);
    if (!canvas)
        return 0;
    // The present contents go into the canvas first, because the blit back covers the whole bitmap
    // and would otherwise wipe what lies around the target rectangle.
    blit(bmp, canvas, 0, 0, 0, 0, bmp->w, bmp->h);
    draw_hf_rows(hf, target, square, canvas->line, canvas->w, canvas->h);
    blit(canvas, bmp, 0, 0, 0, 0, bmp->w, bmp->h);
    destroy_bitmap(canvas);
    return 0;
}

// Keeps a far-off marker within reach of the library's line clipping.
static int near_int(int v) { return v < -20000 ? -20000 : v > 20000 ? 20000 : v; }

Marker_places show_single(BITMAP *bmp, const HF *hf, int w, int h, const Show_look &look)
{
    const Pic_rect t = single_target(w, h, look.zoom);
    draw_hf_image(bmp, hf, t, look.square);
    Marker_places m = {FAR_AWAY, FAR_AWAY, FAR_AWAY, FAR_AWAY};
    int sx2, sy2;
    // The mapping uses the same rectangle and square mode as the drawing, so the letters land on
    // the picture. One failure sends both markers away, which is why show_labels can test lx
    // alone.
    if (show_hf_to_screen(hf, t, look.square, look.lookat_x, look.lookat_z, &m.lx, &m.ly, &sx2,
                          &sy2) != 0 ||
        show_hf_to_screen(hf, t, look.square, look.eye_x, look.eye_z, &m.ex, &m.ey, &sx2,
                          &sy2) != 0) {
        m.lx = m.ly = m.ex = m.ey = FAR_AWAY;
        return m;
    }
    // Clamping ends at -20000, so a placed marker is never mistaken for FAR_AWAY.
    m.lx = near_int(m.lx);
    m.ly = near_int(m.ly);
    m.ex = near_int(m.ex);
    m.ey = near_int(m.ey);
    return m;
}

static int inside(int x, int y, int w, int h) { return x >= 0 && x <= w && y >= 0 && y <= h; }

void show_labels(BITMAP *bmp, const HF *hf, int w, int h, const Marker_places &m, int labels)
{
    if (!labels)
        return;
    textout_ex(bmp, font, "L", m.lx, m.ly, MARKER_INK, -1);
    textout_ex(bmp, font, "E", m.ex, m.ey, MARKER_INK, -1);
    textout_ex(bmp, font, hf->name, 2, 5, INK, -1);
    const int placed = m.lx != FAR_AWAY;
    if (placed && (!inside(m.lx, m.ly, w, h) || !inside(m.ex, m.ey, w, h)))
        line(bmp, m.ex, m.ey, m.lx, m.ly, SIGHT_LINE);
}

void show_four_up(BITMAP *bmp, int w, int h, int square, int full_screen)
{
    // In a 640 x 480 area off is 80 and half is 240, so X gets (80, 0)-(320, 240) and 4 gets (320,
    // 240)-(560, 480).
    const int off = (w - h) / 2, half = h / 2;
    struct Quadrant { int below_x; const char *label; Pic_rect r; int right; int label_y; };
    const Quadrant q[4] = {
        {3, "4", {off + half, half, h + off, h}, 1, half + 5},
        {2, "Z", {off, half, off + half, h}, 0, half + 5},
        {1, "Y", {off + half, 0, h + off, half}, 1, 5},
        {0, "X", {off, 0, off + half, half}, 0, 5},
    };
    for (const Quadrant &k : q) {
        const HF *hf = stack_at(k.below_x);
        if (!hf->data)
            continue;
        draw_hf_image(bmp, hf, k.r, square);
        int lx = 2;
        // Right-hand labels start just past the square on the full screen (at 562 in the area
        // above) and otherwise end 2 pixels inside its right edge.
        if (k.right)
            lx = full_screen ? h + off + 2 : h + off - (text_length(font, k.label) + 2);
        textout_ex(bmp, font, k.label, lx, k.label_y, INK, -1);
    }
}

void histogram_picture(BITMAP *bmp, const int *bins, int nbins, int maxcount, double lo, double hi)
{
    const int w = bmp->w, h = bmp->h;
    clear_to_color(bmp, 0);
    rectfill(bmp, 0, 0, w, h, BARS_BACK);
    const double scale = (double)h / maxcount;
    // With h 200 and maxcount 50 the scale is 4, so a bin of 25 rises from the bottom to y 100.
    // Bins beyond the bitmap's width are left out.
    for (int i = 0; i < nbins && i < w; i++)
        line(bmp, i, to_int_trunc(h - bins[i] * scale), i, h, BARS);
    const int th = text_height(font);
    textprintf_ex(bmp, font, 0, 0, INK, -1, "%d", maxcount);
    textprintf_ex(bmp, font, 0, h - th, INK, -1, "%1.2f", lo);
    char top[64];
    snprintf(top, sizeof top, "%1.2f", hi);
    textout_ex(bmp, font, top, w - text_length(font, top), h - th, INK, -1);
}
