// The HF view area as a dialog object: beyond drawing, a left-button drag
// on the current 2-D picture shows a read-out of the point under the
// pointer (in a pointer sprite), and the release moves the look-at point or
// the eye there when the click mode says so.  The right button chooses the
// click mode from a popup menu, or on a 3-D view opens the 3D Parameters
// dialog.  A picture drawn before the last change of a heightfield takes
// no clicks.
#include "frontend/show2d.h"

#include <cstdio>

#include "engine/hf.h"
#include "engine/numconv.h"
#include "engine/settings.h"
#include "engine/show_map.h"
#include "engine/view_params.h"
#include "engine/view_state.h"
#include "frontend/dialogs.h"
#include "frontend/gui.h"

#define TXT(s) const_cast<char *>(s)

enum { CLICK_SAMPLE = 0, CLICK_LOOKAT = 1, CLICK_EYE = 2 };
int click_mode = CLICK_SAMPLE;

MENU image_popup[] = {
    {TXT("Sample"), nullptr, nullptr, D_SELECTED, nullptr},
    {TXT("Lookat"), nullptr, nullptr, 0, nullptr},
    {TXT("Eye"), nullptr, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("Set View"), view_params_dialog, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

int view_popup_menu()
{
    const int chosen = do_menu(image_popup, mouse_x, mouse_y);
    if (chosen >= CLICK_SAMPLE && chosen <= CLICK_EYE) {
        image_popup[click_mode].flags &= ~D_SELECTED;
        image_popup[chosen].flags |= D_SELECTED;
        click_mode = chosen;
    }
    return 0;
}

// The read-out of one point, written on a fresh copy of TEXTMOUSE.
static void readout(const HF *x, const Hf_point &p)
{
    BITMAP *tm = static_cast<BITMAP *>(datafile[DF_TEXTMOUSE].dat);
    blit(tm, readout_sprite, 0, 0, 0, 0, tm->w, tm->h);
    const float u = (float)((p.x + 1.0) / 2.0), v = (float)((1.0 - p.z) / 2.0);
    const int column = to_int_trunc(x->xsize * u), row = to_int_trunc(x->ysize * v);
    char xl[48], yl[48], hl[64], sl[64], gl[48], el[48];
    snprintf(xl, sizeof xl, "x=%4d  x%c=%1.2f", column, '%', u);
    snprintf(yl, sizeof yl, "y=%4d  y%c=%1.2f", row, '%', v);
    if (!p.has_sample) {
        snprintf(hl, sizeof hl, "Height:N/A");
        sl[0] = '\0';
    } else if (x->complex) {
        snprintf(hl, sizeof hl, "Height:%1.2f + %1.2fi", p.height, p.imag);
        snprintf(sl, sizeof sl, "scaled:%1.2f + %1.2fi", p.height * hscale, p.imag * hscale);
    } else {
        snprintf(hl, sizeof hl, "Height:%1.2f", p.height);
        snprintf(sl, sizeof sl, "scaled:%1.2f", hscale * p.height);
    }
    snprintf(gl, sizeof gl, "(x,z)=(%1.2f,%1.2f)", p.x, p.z);
    snprintf(el, sizeof el, "Eye height %1.2f", -eye.y);
    static const char *const modes[] = {"Sample", "Look At", "Eye"};
    const struct { int y; const char *text; } lines[] = {
        {7, modes[click_mode]}, {20, "Pixel:"}, {30, xl}, {40, yl}, {55, "Height field:"},
        {65, gl}, {80, hl}, {90, sl}, {105, click_mode == CLICK_EYE ? el : ""},
    };
    for (const auto &l : lines)
        textout_ex(readout_sprite, font, l.text, 14, l.y, 1, -1);
}

// The letter of a marker moves: what it covered comes back, what it will
// cover is kept, and it is written at its new place.
static void move_marker(View_marker *m, BITMAP *area, int x, int y, const char *letter)
{
    scare_mouse();
    acquire_bitmap(area);
    if (m->under) {
        blit(m->under, area, 0, 0, m->x, m->y, m->under->w, m->under->h);
        blit(area, m->under, x, y, 0, 0, m->under->w, m->under->h);
    }
    textout_ex(area, font, letter, x, y, 1, 255);
    release_bitmap(area);
    unscare_mouse();
    m->x = x;
    m->y = y;
}

static int strictly_inside(const DIALOG *d, int x, int y)
{
    return x > d->x && y > d->y && x < d->x + d->w && y < d->y + d->h;
}

// Left button down on the current single picture.
static void pick_point(DIALOG *d)
{
    const HF *x = HF_X;
    const Pic_rect target = single_target(d->w, d->h, show_zoom);
    int lx = mouse_x, ly = mouse_y;
    Hf_point p = show_screen_to_hf(x, target, square_mode, lx - d->x, ly - d->y);

    RGB ink, paper;
    get_color(1, &ink);
    get_color(255, &paper);
    const RGB black = {0, 0, 0, 0}, white = {63, 63, 63, 0};
    set_color(1, &black);
    set_color(255, &white);

    int shown = 0;
    while ((mouse_b & 1) && strictly_inside(d, lx, ly)) {
        poll_mouse();
        const int mx = mouse_x, my = mouse_y;
        if (!shown || mx != lx || my != ly) {
            p = show_screen_to_hf(x, target, square_mode, mx - d->x, my - d->y);
            if (readout_sprite) {
                readout(x, p);
                scare_mouse();
                set_mouse_sprite(readout_sprite);
                unscare_mouse();
            }
            lx = mx;
            ly = my;
            shown = 1;
        }
        rest(1);
    }

    BITMAP *area = static_cast<BITMAP *>(d->dp);
    if (click_mode == CLICK_LOOKAT) {
        // Off the picture there is no sample: the point goes onto the
        // ground plane.
        lookat.x = p.x;
        lookat.y = -p.height;
        lookat.z = p.z;
        move_marker(&l_marker, area, lx - d->x, ly - d->y, "L");
    } else if (click_mode == CLICK_EYE) {
        eye.x = p.x;
        eye.z = p.z;
        move_marker(&e_marker, area, lx - d->x, ly - d->y, "E");
    }
    set_color(1, &ink);
    set_color(255, &paper);
    scare_mouse();
    set_mouse_sprite(nullptr);
    unscare_mouse();
}

int d_hfview_proc(int msg, DIALOG *d, int c)
{
    const int r = d_bitmap_proc(msg, d, c);
    if (msg != MSG_CLICK)
        return r;
    if (view_kind != VIEW_PICTURE) {
        if ((view_kind == VIEW_3D || view_kind == VIEW_NOTHING) && mouse_b == 2) {
            view_params_dialog();
            return D_O_K;
        }
        return r;
    }
    if (mouse_b & 2) {
        view_popup_menu();
        return D_O_K;
    }
    if (hf_changed) {
        alert("Height field has changed", "This view is not current", "Update Image", "OK", nullptr,
              13, 0);
        return D_O_K;
    }
    if (!(mouse_b & 1))
        return r;
    pick_point(d);
    return r;
}
