// The "Set Variables" dialog (menu bar "&Set") and the orb export's
// parameters (File / "Save &Orb").  Their fields edit the texts of a
// Set_vars_form or an Orb_form (dialog_forms.h), which fill them from the
// settings and read them back with the settings' own checks.
#include "frontend/dialogs.h"

#include <initializer_list>

#include "frontend/dialog_forms.h"
#include "frontend/gui.h"

// The casts only satisfy the non-const pointers of DIALOG. A literal passed through TXT must never
// be written to, so edit fields get the form's own buffers instead.
#define TXT(s) const_cast<char *>(s)
#define FN(f) reinterpret_cast<void *>(f)

namespace {

// These values index set_vars_dlg, so names and table entries must stay in the same order.
// SV_AUTO, SV_OFF and SV_ON must also stay adjacent: tile_mode i is the radio button at SV_AUTO +
// i, so 2 means SV_ON.
enum {
    SV_BACKGROUND, SV_TITLE,
    SV_HISTBINS_LABEL, SV_HISTBINS, SV_STACKSIZE_LABEL, SV_STACKSIZE,
    SV_TOLERANCE_LABEL, SV_TOLERANCE, SV_TILE_LABEL, SV_AUTO, SV_OFF, SV_ON,
    SV_SIGBITS_LABEL, SV_SIGBITS_RANGE, SV_SIGBITS, SV_SEED_LABEL, SV_SEED, SV_RANDGAUSS,
    SV_DUMPNAME_LABEL, SV_DUMPNAME, SV_DUMPTYPE_LABEL, SV_DUMPTYPE, SV_OK, SV_CANCEL,
    SV_OBJECTS
};

enum { ORB_BACKGROUND, ORB_LEVEL_LABEL, ORB_LEVEL, ORB_SCALE_LABEL, ORB_SCALE, ORB_SMOOTH,
       ORB_OK, ORB_CANCEL, ORB_OBJECTS };

// Both forms have static lifetime because the dialog tables below keep pointers into their text
// buffers.
Set_vars_form set_form;
Orb_form orb_form;

// The list object calls this in two ways: a negative index asks for the number of rows, stored
// through list_size with a null return, while other indexes ask for the text of that row.
char *dump_type_getter(int index, int *list_size)
{
    if (index < 0) {
        *list_size = DUMP_TYPES;
        return nullptr;
    }
    return index < DUMP_TYPES ? TXT(dump_type_rows[index]) : nullptr;
}

// The width is 8 pixels a character, taken from sizeof, so t has to be a literal: "seed" is 5
// bytes with its terminator and gives 32 pixels. A char pointer would yield the pointer's size.
#define LABEL(x, y, t) {d_text_proc, x, y, 8 * (int)(sizeof t - 1), 8, 0, 196, 0, 0, 0, 0, TXT(t), nullptr, nullptr}
// max lands in d1, the most characters the field accepts; the buffer behind text needs room for
// the terminator as well.
#define FIELD(x, y, w, max, text) {d_edit_proc, x, y, w, 13, 0, 255, 0, 0, max, 0, text, nullptr, nullptr}
// The 1 in d1 is the group number: selecting one button clears the others of its group.
#define RADIO(x, y, t) {d_radio_proc, x, y, 8 * (int)(sizeof t - 1) + 16, 10, 0, 196, 0, 0, 1, 0, TXT(t), nullptr, nullptr}
#define BUTTON(x, y, w, key, t) {d_button_proc, x, y, w, 18, 0, 255, key, D_EXIT, 0, 0, TXT(t), nullptr, nullptr}

DIALOG set_vars_dlg[SV_OBJECTS + 1] = {
    {d_box_proc, 0, 0, 200, 300, 255, 196, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    LABEL(45, 5, "Set Variables"),
    LABEL(5, 30, "histbins"), FIELD(100, 30, 88, 10, set_form.histbins),
    LABEL(5, 50, "stacksize"), FIELD(100, 50, 88, 10, set_form.stacksize),
    LABEL(5, 75, "tile tolerance"), FIELD(100, 85, 88, 10, set_form.tolerance),
    LABEL(5, 100, "tile_mode"),
    RADIO(100, 100, "AUTO"), RADIO(100, 110, "OFF"), RADIO(100, 120, "ON"),
    LABEL(5, 145, "sigbits (POT files)"), LABEL(5, 155, "1 thru 16"),
    FIELD(100, 155, 25, 3, set_form.sigbits),
    LABEL(5, 185, "seed"), FIELD(100, 185, 88, 10, set_form.seed),
    {d_check_proc, 5, 200, 8 * 9 + 16, 10, 0, 196, 0, 0, 0, 0, TXT("randgauss"), nullptr, nullptr},
    LABEL(5, 220, "dumpname"), FIELD(100, 220, 88, 5, set_form.dumpname),
    LABEL(5, 230, "dump type"),
    {d_list_proc, 100, 230, 50, 30, 0, 255, 0, 0, 0, 0, FN(dump_type_getter), nullptr, nullptr},
    BUTTON(5, 280, 36, 13, "OK"), BUTTON(50, 280, 68, 0, "Cancel"),
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

DIALOG orb_params_dlg[ORB_OBJECTS + 1] = {
    {d_box_proc, 0, 0, 200, 150, 255, 196, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    LABEL(5, 25, "levels"), FIELD(5, 35, 50, 10, orb_form.level),
    LABEL(5, 55, "feature scale"), FIELD(5, 65, 50, 10, orb_form.scale),
    {d_check_proc, 5, 85, 8 * 6 + 16, 10, 0, 196, 0, 0, 1, 0, TXT("smooth"), nullptr, nullptr},
    BUTTON(5, 120, 36, 13, "OK"), BUTTON(50, 120, 68, 0, "Cancel"),
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

void set_flag(DIALOG *d, int on)
{
    if (on)
        d->flags |= D_SELECTED;
    else
        d->flags &= ~D_SELECTED;
}

int selected(const DIALOG *d) { return (d->flags & D_SELECTED) != 0; }

// An edit field keeps its cursor position in d2; 0 is before the first character.
void fields_home(DIALOG *dlg, std::initializer_list<int> fields)
{
    for (int f : fields)
        dlg[f].d2 = 0;
}

}  // namespace

int set_vars_dialog()
{
    // The list's current row goes into the form before the fill, and the form's row is put back
    // into the list afterwards.
    set_form.dump_row = set_vars_dlg[SV_DUMPTYPE].d1;
    set_vars_fill(&set_form);
    for (int i = 0; i < 3; i++)
        set_flag(&set_vars_dlg[SV_AUTO + i], set_form.tile_mode == i);
    set_flag(&set_vars_dlg[SV_RANDGAUSS], set_form.randgauss);
    set_vars_dlg[SV_DUMPTYPE].d1 = set_form.dump_row;
    fields_home(set_vars_dlg, {SV_HISTBINS, SV_STACKSIZE, SV_TOLERANCE, SV_SIGBITS, SV_SEED,
                               SV_DUMPNAME});
    centre_dialog(set_vars_dlg);
    // Any other way out, Cancel or Escape included, returns before set_vars_apply.
    if (popup_dialog(set_vars_dlg, -1) != SV_OK)
        return D_O_K;
    for (int i = 0; i < 3; i++)
        if (selected(&set_vars_dlg[SV_AUTO + i]))
            set_form.tile_mode = i;
    set_form.randgauss = selected(&set_vars_dlg[SV_RANDGAUSS]);
    set_form.dump_row = set_vars_dlg[SV_DUMPTYPE].d1;
    int r = set_vars_apply(&set_form);
    // The result is a set of bits, so both follow-ups can apply to a single OK.
    if (r & SET_VARS_STACK_CHANGED)
        stackwin_redraw();
    if (r & SET_VARS_DUMPNAME_LONG)
        alert("Dump filename root should have", "5 or fewer letters", nullptr, "OK", nullptr, 13, 0);
    return D_O_K;
}

// Returns 0 after OK has applied the form and -1 otherwise, so a caller can tell whether to go on.
int orb_params_dialog()
{
    orb_form_fill(&orb_form);
    set_flag(&orb_params_dlg[ORB_SMOOTH], orb_form.smooth);
    fields_home(orb_params_dlg, {ORB_LEVEL, ORB_SCALE});
    centre_dialog(orb_params_dlg);
    if (popup_dialog(orb_params_dlg, -1) != ORB_OK)
        return -1;
    orb_form.smooth = selected(&orb_params_dlg[ORB_SMOOTH]);
    orb_form_apply(&orb_form);
    return 0;
}
