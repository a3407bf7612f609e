// The "3D Parameters" dialog: the eye, light and look-at points, the field
// of view, the height scale (live, with its slider), the brightness, the
// shader and the slope shader's offset and scale, the view switches, the
// step angles and the near distance in one form, with Reset View.  Its
// fields edit the texts of a View_form (dialog_forms.h), which fills them
// from the settings and reads them back.
#include "frontend/dialogs.h"

#include <initializer_list>

#include "engine/settings.h"
#include "engine/view_state.h"
#include "frontend/dialog_forms.h"
#include "frontend/gui.h"
#include "frontend/view3d.h"

// Runs a modal form over the view settings, built on a static dialog table whose edit fields write
// straight into the texts of form. view_params_dialog fills form, copies its switches and slider
// positions into the table, runs the dialog, then reads the controls back and applies the form on
// OK or Reset View. The height slider bypasses that cycle and changes hscale while it moves. The
// square box also stands apart: its state lives in the table's flag, which square_box_selected
// reads.
#define TXT(s) const_cast<char *>(s)
#define FN(f) reinterpret_cast<void *>(f)

namespace {

// Indices into view_params_dlg, so the order here must match the table row for row. VP_WIRE to
// VP_LIGHT must also stay adjacent, because the shader number is added to VP_WIRE.
enum {
    VP_BACKGROUND, VP_TITLE,
    VP_EYE_LABEL, VP_EYE_X_LABEL, VP_EYE_Y_LABEL, VP_EYE_Z_LABEL, VP_EYE_X, VP_EYE_Y, VP_EYE_Z,
    VP_LIGHT_LABEL, VP_LIGHT_X_LABEL, VP_LIGHT_Y_LABEL, VP_LIGHT_Z_LABEL, VP_LIGHT_X, VP_LIGHT_Y,
    VP_LIGHT_Z,
    VP_LOOKAT_LABEL, VP_LOOKAT_X_LABEL, VP_LOOKAT_Y_LABEL, VP_LOOKAT_Z_LABEL, VP_LOOKAT_X,
    VP_LOOKAT_Y, VP_LOOKAT_Z,
    VP_FOV_LABEL, VP_FOV,
    VP_HEIGHT_LABEL, VP_SCALE_LABEL, VP_HEIGHT_SLIDER, VP_HEIGHT_TEXT,
    VP_BRIGHT_LABEL, VP_BRIGHT_SLIDER,
    VP_SHADING_LABEL, VP_WIRE, VP_HEIGHT, VP_SLOPE, VP_LIGHT,
    VP_SLMIN_LABEL, VP_SLMIN, VP_SLSCALE_LABEL, VP_SLSCALE,
    VP_TILE, VP_LABELS, VP_BEEP, VP_SQUARE,
    VP_DPHI_LABEL, VP_DPHI, VP_DTHETA_LABEL, VP_DTHETA, VP_NEAROK_LABEL, VP_NEAROK,
    VP_RESET, VP_OK, VP_CANCEL,
    VP_OBJECTS
};

View_form form;

int height_slider_cb(void *, int pos);
int reset_view_proc(int msg, DIALOG *d, int c);

// The width comes from sizeof, so t must be a string literal, not a pointer: "FOV" gives 3
// characters of 8 pixels, 24 in all.
#define LABEL(x, y, t) {d_text_proc, x, y, 8 * (int)(sizeof t - 1), 8, 0, 196, 0, 0, 0, 0, TXT(t), nullptr, nullptr}
// max lands in d1, the number of characters the field accepts, so the buffer behind text needs
// room for that many and the terminator.
#define FIELD(x, y, w, max, text) {d_edit_proc, x, y, w, 13, 0, 255, 0, 0, max, 0, text, nullptr, nullptr}
#define CHECK(x, y, t) {d_check_proc, x, y, 8 * (int)(sizeof t - 1) + 16, 10, 0, 196, 0, 0, 1, 0, TXT(t), nullptr, nullptr}
// The 1 in d1 is the group number here, so choosing one shader button clears the other three.
#define RADIO(x, y, t) {d_radio_proc, x, y, 8 * (int)(sizeof t - 1) + 16, 10, 0, 196, 0, 0, 1, 0, TXT(t), nullptr, nullptr}

DIALOG view_params_dlg[VP_OBJECTS + 1] = {
    {d_box_proc, 0, 0, 455, 405, 255, 196, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    LABEL(135, 5, "3D Parameters"),
    LABEL(250, 20, "eye"), LABEL(240, 30, "x"), LABEL(240, 50, "y"), LABEL(240, 70, "z"),
    FIELD(250, 30, 88, 10, form.eye[0]), FIELD(250, 50, 88, 10, form.eye[1]),
    FIELD(250, 70, 88, 10, form.eye[2]),
    LABEL(360, 20, "light"), LABEL(350, 30, "x"), LABEL(350, 50, "y"), LABEL(350, 70, "z"),
    FIELD(360, 30, 88, 10, form.light[0]), FIELD(360, 50, 88, 10, form.light[1]),
    FIELD(360, 70, 88, 10, form.light[2]),
    LABEL(250, 120, "lookat"), LABEL(240, 130, "x"), LABEL(240, 150, "y"), LABEL(240, 170, "z"),
    FIELD(250, 130, 88, 10, form.lookat[0]), FIELD(250, 150, 88, 10, form.lookat[1]),
    FIELD(250, 170, 88, 10, form.lookat[2]),
    LABEL(240, 215, "FOV"), FIELD(250, 225, 88, 10, form.fov),
    LABEL(160, 30, "Height"), LABEL(160, 40, "scale"),
    {d_slider_proc, 170, 50, 13, 301, 0, 196, 0, 0, HEIGHT_SLIDER_MAX, 0, nullptr,
     FN(height_slider_cb), nullptr},
    {d_text_proc, 155, 355, 60, 10, 0, 196, 0, 0, 0, 0, form.hscale, nullptr, nullptr},
    LABEL(360, 90, "brightness"),
    {d_slider_proc, 360, 100, 88, 13, 0, 196, 0, 0, BRIGHT_SLIDER_MAX, 0, nullptr, nullptr, nullptr},
    LABEL(10, 30, "Shading"),
    RADIO(15, 45, "Wire"), RADIO(15, 60, "Height"), RADIO(15, 75, "Slope"), RADIO(15, 90, "Light"),
    LABEL(15, 125, "slope offset"), FIELD(25, 135, 88, 10, form.sl_min),
    LABEL(15, 145, "slope scale"), FIELD(25, 155, 88, 10, form.sl_scale),
    CHECK(15, 210, "Tile?"), CHECK(15, 270, "HF Image Labels?"), CHECK(15, 230, "Beep"),
    CHECK(15, 250, "Show as Square"),
    LABEL(350, 185, "deltaphi"), FIELD(360, 195, 50, 6, form.deltaphi),
    LABEL(350, 205, "deltatheta"), FIELD(360, 215, 50, 6, form.deltatheta),
    LABEL(350, 255, "nearok"), FIELD(360, 265, 50, 6, form.nearok),
    {reset_view_proc, 360, 380, 88, 15, 0, 255, 0, D_EXIT, 0, 0, TXT("Reset View"), nullptr, nullptr},
    {d_button_proc, 230, 380, 36, 18, 0, 255, 13, D_EXIT, 0, 0, TXT("OK"), nullptr, nullptr},
    {d_button_proc, 270, 380, 68, 18, 0, 255, 0, D_EXIT, 0, 0, TXT("Cancel"), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

void set_flag(int obj, int on)
{
    if (on)
        view_params_dlg[obj].flags |= D_SELECTED;
    else
        view_params_dlg[obj].flags &= ~D_SELECTED;
}

int selected(int obj) { return (view_params_dlg[obj].flags & D_SELECTED) != 0; }

// Called by the slider as it moves. hscale is set at once rather than on OK, so Cancel keeps the
// last scale chosen; returning 0 lets the dialog go on.
int height_slider_cb(void *, int pos)
{
    hscale = height_slider_scale(pos);
    height_scale_text(hscale, form.hscale);
    DIALOG *t = &view_params_dlg[VP_HEIGHT_TEXT];
    scare_mouse();
    // The old text is painted over first, since a shorter number would leave the end of a longer
    // one showing.
    rectfill(screen, t->x, t->y, t->x + t->w, t->y + t->h, t->bg);
    d_text_proc(MSG_DRAW, t, 0);
    unscare_mouse();
    return 0;
}

// The defaults are restored before the dialog closes; D_CLOSE is then passed on so that
// popup_dialog returns VP_RESET and the form is applied in its reset case.
int reset_view_proc(int msg, DIALOG *d, int c)
{
    int r = d_button_proc(msg, d, c);
    if (r == D_CLOSE)
        view_reset_defaults();
    return r;
}

}  // namespace

// Opening the dialog does not refill this flag, so a change to the box survives Cancel; it starts
// out clear.
int square_box_selected() { return selected(VP_SQUARE); }

int view_params_dialog()
{
    view_form_fill(&form);
    view_params_dlg[VP_HEIGHT_SLIDER].d2 = form.height_pos;
    view_params_dlg[VP_BRIGHT_SLIDER].d2 = form.bright_pos;
    for (int i = 0; i < 4; i++)
        set_flag(VP_WIRE + i, form.shader == i);
    set_flag(VP_BEEP, form.beep);
    set_flag(VP_TILE, form.tile);
    set_flag(VP_LABELS, form.labels);
    // d2 is an edit field's cursor position; the texts have just been replaced, so a position left
    // from last time might lie beyond the end.
    for (int obj : {VP_EYE_X, VP_EYE_Y, VP_EYE_Z, VP_LIGHT_X, VP_LIGHT_Y, VP_LIGHT_Z, VP_LOOKAT_X,
                    VP_LOOKAT_Y, VP_LOOKAT_Z, VP_FOV, VP_SLMIN, VP_SLSCALE, VP_DPHI, VP_DTHETA,
                    VP_NEAROK})
        view_params_dlg[obj].d2 = 0;
    centre_dialog(view_params_dlg);
    int closer = popup_dialog(view_params_dlg, -1);
    // Cancel and Escape (-1) leave here, before the controls are read back.
    if (closer != VP_OK && closer != VP_RESET)
        return D_O_K;
    form.labels = selected(VP_LABELS);
    form.tile = selected(VP_TILE);
    form.beep = selected(VP_BEEP);
    for (int i = 0; i < 4; i++)
        if (selected(VP_WIRE + i))
            form.shader = i;
    // The height slider needs no such line, as its callback has already stored the value, and the
    // edit fields wrote into form themselves.
    form.bright_pos = view_params_dlg[VP_BRIGHT_SLIDER].d2;
    view_form_apply(&form, closer == VP_RESET);
    // A 3-D view on the screen (or nothing yet) is drawn again with the new
    // parameters; a 2-D picture stays as it is.
    if (view_kind == VIEW_3D || view_kind == VIEW_NOTHING)
        view3d_current();
    return D_O_K;
}
