// The texts and switches of the 3D Parameters, Set Variables and orb
// dialogs as plain records: filled from the settings when a dialog opens
// and read back into them on OK.  The dialogs (view_dialog.cpp,
// settings_dialog.cpp) only move these values in and out of their objects.
// A field that holds no number, or a number out of range, keeps the old
// value.
#ifndef MOX_FRONTEND_DIALOG_FORMS_H
#define MOX_FRONTEND_DIALOG_FORMS_H

enum { FORM_FIELD = 20 };   // every edit field's text, terminator included

// Strict readers of a field: 1 with the value when the text begins with a
// number that the type holds (a finite one for reals), else 0.
int field_int(const char *text, int *out);
int field_float(const char *text, float *out);
int field_double(const char *text, double *out);

// ---- 3D Parameters
struct View_form {
    char eye[3][FORM_FIELD], light[3][FORM_FIELD], lookat[3][FORM_FIELD];
    char fov[FORM_FIELD];
    char sl_min[FORM_FIELD], sl_scale[FORM_FIELD];
    char deltaphi[FORM_FIELD], deltatheta[FORM_FIELD], nearok[FORM_FIELD];
    char hscale[FORM_FIELD];   // the text under the height slider
    int height_pos;            // height slider, 0..HEIGHT_SLIDER_MAX
    int bright_pos;            // brightness slider, 0..BRIGHT_SLIDER_MAX
    int shader;                // selected radio button, 0..3
    int tile, labels, beep;    // check boxes
};
enum { HEIGHT_SLIDER_MAX = 301, BRIGHT_SLIDER_MAX = 100 };

void view_form_fill(View_form *f);
// OK (reset 0) or Reset View (reset 1, after the defaults were set: the
// points, the field of view and the brightness are then not read).
void view_form_apply(const View_form *f, int reset);
// The height scale of a slider position, and its text.
double height_slider_scale(int pos);
void height_scale_text(double hscale, char *out);
// Reset View: the height scale and the camera go back to their defaults.
void view_reset_defaults();

// ---- Set Variables
enum { DUMP_TYPES = 4 };
extern const char *const dump_type_rows[DUMP_TYPES];   // "PCX", "GIF", "TGA", "BMP"

struct Set_vars_form {
    char histbins[FORM_FIELD], stacksize[FORM_FIELD], tolerance[FORM_FIELD];
    char sigbits[FORM_FIELD], seed[FORM_FIELD], dumpname[FORM_FIELD];
    int tile_mode;   // selected radio button, 0..2
    int randgauss;   // check box
    int dump_row;    // list row, 0..3
};

// dump_row is left as it was when the dump type is none of the four.
void set_vars_fill(Set_vars_form *f);
enum { SET_VARS_STACK_CHANGED = 1, SET_VARS_DUMPNAME_LONG = 2 };
// Applies the form in the dialog's order; the result's bits tell the
// dialog to redraw the stack box and to show the dump-name alert.
int set_vars_apply(const Set_vars_form *f);

// ---- orb export
struct Orb_form {
    char level[FORM_FIELD], scale[FORM_FIELD];
    int smooth;
};
void orb_form_fill(Orb_form *f);
// 0 when stored; 1 when the level was above the export's largest (after
// saying so: the other values are stored all the same).
int orb_form_apply(const Orb_form *f);

#endif
