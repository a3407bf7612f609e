// "show": X, half-size, on the whole screen or four at a time as grey-level
// pictures, with the look-at and eye markers; the buttons that type it and
// the histogram picture.  A picture is drawn on a memory canvas and put on
// its target in one blit.  A picture in the HF view area becomes the
// current one (hf_changed cleared), which the point picking relies on.
#include "frontend/show2d.h"


#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "engine/view_options.h"
#include "engine/view_params.h"
#include "engine/view_state.h"
#include "frontend/dialogs.h"
#include "frontend/gui.h"
#include "frontend/show_picture.h"
#include "frontend/view3d.h"

static void present(BITMAP *canvas, BITMAP *target)
{
    scare_mouse();
    acquire_bitmap(target);
    blit(canvas, target, 0, 0, 0, 0, canvas->w, canvas->h);
    release_bitmap(target);
    unscare_mouse();
}

static void label_save(View_marker *m, BITMAP *bmp, int x, int y)
{
    if (m->under)
        blit(bmp, m->under, x, y, 0, 0, m->under->w, m->under->h);
}

void label_save_l(BITMAP *bmp, int x, int y) { label_save(&l_marker, bmp, x, y); }
void label_save_e(BITMAP *bmp, int x, int y) { label_save(&e_marker, bmp, x, y); }

int view_labels_init()
{
    const int th = text_height(font), tw = text_length(font, "W");
    l_marker.under = create_bitmap_ex(8, tw + 3, th + 3);
    e_marker.under = create_bitmap_ex(8, tw + 3, th + 3);
    return l_marker.under && e_marker.under ? 0 : -1;
}

void show_draw(int four, int w, int h)
{
    BITMAP *c = canvas_of(w, h);
    if (!c)
        return;
    clear_to_color(c, 0);
    if (four) {
        show_four_up(c, w, h, square_mode, full_screen);
    } else {
        const HF *x = HF_X;
        const Show_look look = {show_zoom, square_mode, full_screen, hflabels,
                                lookat.x, lookat.z, eye.x, eye.z};
        const Marker_places m = show_single(c, x, w, h, look);
        if (!full_screen) {
            label_save_l(c, m.lx, m.ly);
            label_save_e(c, m.ex, m.ey);
            l_marker.x = m.lx;
            l_marker.y = m.ly;
            e_marker.x = m.ex;
            e_marker.y = m.ey;
        }
        show_labels(c, x, w, h, m, hflabels);
    }
    present(c, view_target);
}

// The full-screen picture stays until a key or a button (or the wait's
// seconds); Ctrl+Z dumps it first.
static void picture_wait(int seconds)
{
    if (seconds > 0) {
        rest(seconds * 1000);
        return;
    }
    while (!keypressed() && !mouse_b)
        rest(10);
    if (keypressed() && (readkey() & 0xff) == 26)
        dump_screen();
    // the button that ended the wait must not click the dialog as well
    while (mouse_b)
        rest(10);
}

int show(HF x, Token *tokens, int count)
{
    if (!x.data) {
        msg_printf("No matrix to show.\n");
        return 1;
    }
    full_screen = 0;
    view_target = view_area;
    View_options opt;
    show_options(tokens, count, &opt);
    show_zoom = opt.zoom;
    if (opt.full) {
        full_screen = 1;
        view_target = screen;
    }
    const int four = opt.four, wait = opt.wait;
    if (fullscreen_begin(graphmode, &show_w, &show_h) == -1) {
        msg_printf("Couldn't initialize full screen\n");
        return 1;
    }
    show_draw(four, show_w, show_h);
    if (!full_screen) {
        hf_changed = 0;
        view_kind = four ? VIEW_FOUR_UP : VIEW_PICTURE;
    } else {
        picture_wait(wait);
    }
    fullscreen_end();
    return 0;
}

// ---- the histogram picture in the HF view area

static void gui_histogram_draw(const int *bins, int nbins, int maxcount, double lo, double hi)
{
    view_kind = VIEW_HISTOGRAM;
    BITMAP *c = view_area ? canvas_of(view_area->w, view_area->h) : nullptr;
    if (!c)
        return;
    histogram_picture(c, bins, nbins, maxcount, lo, hi);
    present(c, view_area);
}

// ---- buttons

// On a press: with X present (or when X is not needed) types the command
// with the "Show as Square" word, else says there is nothing to show.
static int show_press(int msg, DIALOG *d, int c, const char *before, const char *after,
                      int needs_x)
{
    const int r = d_flatbutton_proc(msg, d, c);
    if (r != D_CLOSE)
        return r;
    if (needs_x && !HF_X->data) {
        alert("Empty stack.", "No matrix to show", nullptr, "OK", nullptr, 13, 0);
        return D_O_K;
    }
    gui_command("%s%s%s", before, square_box_selected() ? "square" : "rect", after);
    return D_O_K;
}

int show_button_proc(int msg, DIALOG *d, int c) { return show_press(msg, d, c, "show ", " o", 1); }
int show_half_button_proc(int msg, DIALOG *d, int c) { return show_press(msg, d, c, "show ", " h", 1); }
int show_full_button_proc(int msg, DIALOG *d, int c) { return show_press(msg, d, c, "show full ", "", 1); }
int show4_button_proc(int msg, DIALOG *d, int c) { return show_press(msg, d, c, "show 4 ", "", 0); }

void show2d_install()
{
    hooks.show = show;
    hooks.histogram_draw = gui_histogram_draw;
}
