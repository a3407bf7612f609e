// Main-dialog objects whose actions come with later stages of building.
// They draw in their places with their labels and icons; pressing one does
// nothing and says nothing.  A stage that builds an object's action deletes
// its stand-in here and defines it in its own unit.
#include "frontend/gui.h"

#include <cstdio>

#define TXT(s) const_cast<char *>(s)

// Presses are swallowed: the button draws its pressed state, then nothing.
static int inert(int r) { return r == D_CLOSE ? D_O_K : r; }

// ---- help window: headings size themselves to their label
int help_button_proc(int msg, DIALOG *d, int c)
{
    if (msg == MSG_START) {
        d->h = text_height(font);
        d->w = text_length(font, static_cast<const char *>(d->dp));
    }
    if (msg == MSG_DRAW) {
        BITMAP *s = gui_get_screen();
        rectfill(s, d->x, d->y, d->x + d->w, d->y + d->h, d->bg);
        rect(s, d->x, d->y, d->x + d->w, d->y + d->h,
             (d->flags & D_GOTFOCUS) ? d->fg : d->bg);
        textout_centre_ex(s, font, static_cast<const char *>(d->dp), d->x + d->w / 2,
                          d->y + d->h / 2 - text_height(font) / 2, d->fg, -1);
        return D_O_K;
    }
    return inert(d_button_proc(msg, d, c));
}
int help_index_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
void help_layout() {}

// ---- HF image view and point picking
int d_hfview_proc(int, DIALOG *, int) { return D_O_K; }

// ---- 2-D show
int show4_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int show_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int show_half_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int show_full_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int view_labels_init() { return 0; }

// ---- 3D Parameters dialog
int square_box_selected() { return 0; }

// ---- view dumps
int dump_screen() { return D_O_K; }
int dump_view() { return D_O_K; }

// ---- menus: the titles and items in place; only Quit acts.
static MENU palette_menu[] = {
    {TXT("&Gray"), nullptr, nullptr, 0, nullptr},
    {TXT("&Land"), nullptr, nullptr, 0, nullptr},
    {TXT("&Sky"), nullptr, nullptr, 0, nullptr},
    {TXT("&Get"), nullptr, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};
static MENU file_menu[] = {
    {TXT("&Load HF image"), nullptr, nullptr, 0, nullptr},
    {TXT("&Save HF image"), nullptr, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("&Run Script"), nullptr, nullptr, 0, nullptr},
    {TXT("Start Lo&g"), nullptr, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("Save &POV scene file"), nullptr, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("Save &Orb"), nullptr, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("&Dump View"), nullptr, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("&Quit"), quit_query, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};
static MENU view_menu[] = {
    {TXT("&Set View Parameters"), nullptr, nullptr, 0, nullptr},
    {TXT("&Histogram"), nullptr, nullptr, 0, nullptr},
    {TXT("&Palette"), nullptr, palette_menu, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};
MENU menu_bar[] = {
    {TXT("&File"), nullptr, file_menu, 0, nullptr},
    {TXT("&View"), nullptr, view_menu, 0, nullptr},
    {TXT("&Set"), nullptr, nullptr, 0, nullptr},
    {TXT("&Help"), nullptr, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};
