// The 3-D view command: options, camera set-up with the library's
// floating-point 3-D functions, the drawing, the beep and the full-screen
// wait.  The landscape is drawn into a memory bitmap of the target's size;
// after each line of cells the band it changed goes to the target, and the
// keyboard and the mouse are looked at (never while the screen is held),
// so a stopped drawing stays half drawn.  Also the routines the 2-D
// picture shares, the Mesh list and the 3d View and Full buttons.
#include "frontend/view3d.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/msg.h"
#include "engine/settings.h"
#include "engine/speaker.h"
#include "engine/view_options.h"
#include "engine/view_params.h"
#include "engine/view_state.h"
#include "frontend/gui.h"
#include "frontend/renderer.h"

namespace {

BITMAP *canvas;   // the drawing is made here, then shown band by band

}  // namespace

BITMAP *canvas_of(int w, int h)
{
    if (canvas && (canvas->w != w || canvas->h != h)) {
        destroy_bitmap(canvas);
        canvas = nullptr;
    }
    if (!canvas)
        canvas = create_bitmap_ex(8, w, h);
    return canvas;
}

namespace {

int x_has_field() { return hf_stack && stacksize > 0 && HF_X->data; }

struct Show_band {
    BITMAP *from, *to;
};

// After each line: show what changed, then stop on a key (consumed) or on
// a button outside a held motion (left for the dialog).
int line_done(void *ctx, int x0, int y0, int x1, int y1)
{
    Show_band *b = static_cast<Show_band *>(ctx);
    if (x0 < x1 && y0 < y1)
        blit(b->from, b->to, x0, y0, x0, y0, x1 - x0, y1 - y0);
    if (keypressed()) {
        readkey();
        return 1;
    }
    return !view_held && mouse_b;
}

using Clock = std::chrono::steady_clock;

// The full-screen wait.  A timed wait runs in short slices and ends early
// on a key or a button, as the untimed one does; Ctrl+Z dumps the screen
// and the wait goes on.  A button that ends it is waited out, so that the
// release does not press whatever lies under the pointer in the dialog.
void picture_wait(int seconds)
{
    if (seconds <= 0 && !full_screen)
        return;
    Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (seconds > 0 && Clock::now() >= end)
            return;
        if (keypressed()) {
            if ((readkey() & 0xff) == 26) {
                dump_screen();
                continue;
            }
            return;
        }
        if (mouse_b) {
            while (mouse_b)
                rest(10);
            return;
        }
        rest(10);
    }
}

}  // namespace

int fullscreen_begin(int mode, int *w, int *h)
{
    if (!full_screen) {
        *w = view_w;
        *h = view_h;
        return 0;
    }
    if (!view_backup)
        return -1;
    scare_mouse();
    blit(view_area, view_backup, 0, 0, 0, 0, view_area->w, view_area->h);
    unscare_mouse();
    static const int mw[] = {640, 800, 1024}, mh[] = {480, 600, 768};
    int m = mode < 0 ? 0 : mode > 2 ? 2 : mode;
    // A mode larger than the screen in use draws on the screen that is.
    *w = mw[m] < SCREEN_W ? mw[m] : SCREEN_W;
    *h = mh[m] < SCREEN_H ? mh[m] : SCREEN_H;
    PALETTE pal;
    get_palette(pal);
    set_palette(pal);
    return 0;
}

void fullscreen_end()
{
    if (!full_screen)
        return;
    gui_fg_color = 0;
    gui_bg_color = 255;
    broadcast_dialog_message(MSG_DRAW, 0);
    if (view_backup) {
        scare_mouse();
        blit(view_backup, view_area, 0, 0, 0, 0, view_backup->w, view_backup->h);
        unscare_mouse();
    }
}

void view_clear()
{
    if (!view_target)
        return;
    scare_mouse();
    clear_to_color(view_target, 0);
    unscare_mouse();
}

int view3d(HF x, Token *tokens, int count)
{
    nskip = nskip_from_list();
    full_screen = 0;
    view_target = view_area;
    if (stack_empty())
        return 1;

    View_options opt;
    view3d_options(tokens, count, &opt);
    if (opt.full) {
        full_screen = 1;
        view_target = screen;
    }
    const int wait = opt.wait;

    int w, h;
    if (fullscreen_begin(graphmode, &w, &h) == -1) {
        msg_printf("Couldn't initialize full screen\n");
        return 1;
    }
    BITMAP *bmp = x.data ? canvas_of(w, h) : nullptr;
    if (!bmp) {
        fullscreen_end();
        msg_printf("No matrix to view.\n");
        return 1;
    }
    view_clear();
    clear_to_color(bmp, 0);
    if (!full_screen)
        view_kind = VIEW_3D;
    View_camera cam;
    view_camera_setup(&cam, x.xsize, x.ysize, x.min, x.max, w, h, SCREEN_W, SCREEN_H);

    show_mouse(nullptr);
    Show_band band = {bmp, view_target};
    render_hf(bmp, &cam, x.data, x.xsize, x.ysize, shader, v_tile, line_done, &band);
    show_mouse(screen);

    if (beep)
        speaker_beep();
    picture_wait(wait);
    fullscreen_end();
    return 0;
}

// ---- Mesh list

static char *meshlist_getter(int index, int *list_size)
{
    static char rows[40][4];
    if (index < 0) {
        *list_size = 40;
        return nullptr;
    }
    if (index >= 40)
        return nullptr;
    if (!rows[index][0])
        snprintf(rows[index], sizeof rows[index], "%d", index + 1);
    return rows[index];
}

int d_meshlist_proc(int msg, DIALOG *d, int c)
{
    if (!d->dp)
        d->dp = reinterpret_cast<void *>(meshlist_getter);
    int r = d_list_proc(msg, d, c);
    if (r == D_CLOSE) {
        view3d_current();
        return D_O_K;
    }
    return r;
}

int nskip_from_list()
{
    int row = main_dialog[OBJ_MESHLIST].d1;
    nskip = (row < 0 ? 0 : row > 39 ? 39 : row) + 1;
    return nskip;
}

void nskip_to_list(int row)
{
    if (row < 0 || row > 39)
        return;
    DIALOG *d = &main_dialog[OBJ_MESHLIST];
    d->d1 = d->d2 = row;
    // object_message hides the pointer and holds the screen itself; holding
    // it here as well could deadlock the X11 pointer.
    if (screen)
        redraw_object(d);
}

// ---- buttons

static const char *square_word() { return square_box_selected() ? "q" : "r"; }

void view3d_current()
{
    if (x_has_field())
        gui_command("view %s", square_word());
}

static int view_button(int msg, DIALOG *d, int c, const char *fmt)
{
    int r = d_flatbutton_proc(msg, d, c);
    if (r != D_CLOSE)
        return r;
    if (!x_has_field())
        alert("Empty stack.", "No matrix to view", nullptr, "OK", nullptr, 13, 0);
    else
        gui_command(fmt, square_word());
    return D_O_K;
}

int view3d_button_proc(int msg, DIALOG *d, int c) { return view_button(msg, d, c, "view %s"); }
int view3d_full_button_proc(int msg, DIALOG *d, int c)
{
    return view_button(msg, d, c, "view full %s");
}

// ---- the beep: a tone through the library's digital sound when a sound
// card answers; without one the beep keeps its pause in silence.

static SAMPLE *tone;
static int sound_tried;

static SAMPLE *make_tone()
{
    const int rate = 44100, len = rate / 5;   // 0.2 s
    SAMPLE *s = create_sample(8, 0, rate, len);
    if (!s)
        return nullptr;
    unsigned char *p = static_cast<unsigned char *>(s->data);
    for (int i = 0; i < len; i++)
        p[i] = (unsigned char)(128 + 90 * sin(2.0 * 3.14159265358979323846 * 880.0 * i / rate));
    return s;
}

static void gui_speaker_tone(int hz)
{
    if (hz <= 0) {
        if (tone)
            stop_sample(tone);
        return;
    }
    if (!sound_tried) {
        sound_tried = 1;
        if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0 && digi_driver &&
            digi_driver->id != DIGI_NONE)
            tone = make_tone();
    }
    if (tone)
        play_sample(tone, 255, 128, 1000 * hz / 880, 0);
}

void view3d_install()
{
    hooks.view3d = view3d;
    hooks.mesh_select = nskip_to_list;
    hooks.speaker_tone = gui_speaker_tone;
    main_dialog[OBJ_MESHLIST].dp = reinterpret_cast<void *>(meshlist_getter);
    main_dialog[OBJ_MESHLIST].flags |= D_EXIT;
}
