// The held view buttons and the speed icons.  Holding "B", "F" or an arrow
// moves the camera one step per frame, about thirty frames a second, and
// draws a coarse wire-frame preview of each frame; the right button moves
// the look-at point instead of the eye.  On release the view is drawn once
// more with the user's own shader and step.  A keyboard press of the same
// buttons types the move and a redraw instead.
#include <chrono>
#include <cstring>

#include "engine/hf.h"
#include "engine/settings.h"
#include "engine/view_params.h"
#include "frontend/gui.h"
#include "frontend/view3d.h"

namespace {

using Clock = std::chrono::steady_clock;
const auto frame_period = std::chrono::microseconds(33333);

// One frame's step of the button whose command word begins with `word`.
void hold_step(char word, int right_button)
{
    switch (word) {
    case 'b':
        right_button ? lookat_zoom(1.0f / hold_steps[2]) : eye_zoom(hold_steps[2]);
        break;
    case 'f':
        right_button ? lookat_zoom(hold_steps[2]) : eye_zoom(1.0f / hold_steps[2]);
        break;
    case 'u':
        right_button ? lookat_altitude(hold_steps[0]) : eye_altitude(hold_steps[0]);
        break;
    case 'd':
        right_button ? lookat_altitude(-hold_steps[0]) : eye_altitude(-hold_steps[0]);
        break;
    case 'l':
        right_button ? lookat_azimuth(hold_steps[1]) : eye_azimuth(-hold_steps[1]);
        break;
    case 'r':
        right_button ? lookat_azimuth(-hold_steps[1]) : eye_azimuth(hold_steps[1]);
        break;
    default: break;
    }
}

int held_motion(const char *word)
{
    if (!hf_stack || stacksize < 1 || !HF_X->data)
        return D_O_K;
    DIALOG *mesh = &main_dialog[OBJ_MESHLIST];
    view_held = 1;
    int row = mesh->d1, old_beep = beep, old_shader = shader;
    beep = 0;
    shader = SHADE_WIRE;
    int preview = HF_X->xsize / 10;
    if (preview < row)
        preview = row;
    mesh->d1 = preview > 39 ? 39 : preview;

    Token tokens[2];
    strcpy(tokens[0], "view");
    strcpy(tokens[1], square_box_selected() ? "q" : "r");
    Clock::time_point next = Clock::now();
    while (mouse_b) {
        hold_step(word[0], mouse_b & 2);
        view3d(*HF_X, tokens, 2);
        // One step per frame tick however fast the preview was drawn.
        next += frame_period;
        Clock::time_point now = Clock::now();
        if (next > now)
            rest((unsigned)std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count());
        else
            next = now;
    }
    mesh->d1 = row;
    beep = old_beep;
    shader = old_shader;
    view_held = 0;
    view3d(*HF_X, tokens, 1);
    return D_O_K;
}

int view_button(int msg, DIALOG *d, int c, int (*base)(int, DIALOG *, int))
{
    const char *word = static_cast<const char *>(d->dp2);
    if (msg == MSG_CLICK && mouse_b)
        return held_motion(word);
    int r = base(msg, d, c);
    if (r == D_CLOSE) {
        gui_command("%s;v", word);
        return D_O_K;
    }
    return r;
}

int speed_icon(int msg, DIALOG *d, int c, float f)
{
    int r = d_iconbutton_proc(msg, d, c);
    if (r == D_CLOSE) {
        speed_scale(f);
        return D_O_K;
    }
    return r;
}

}  // namespace

int d_zoombutton_proc(int msg, DIALOG *d, int c) { return view_button(msg, d, c, d_flatbutton_proc); }
int d_arrowbutton_proc(int msg, DIALOG *d, int c) { return view_button(msg, d, c, d_iconbutton_proc); }
int speed_up_proc(int msg, DIALOG *d, int c) { return speed_icon(msg, d, c, 1.5f); }
int speed_down_proc(int msg, DIALOG *d, int c) { return speed_icon(msg, d, c, 0.6666667f); }
