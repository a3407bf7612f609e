// Main-dialog objects whose actions come with later stages of building.
// They draw in their places with their labels and icons; pressing one does
// nothing and says nothing.  A stage that builds an object's action deletes
// its stand-in here and defines it in its own unit.
#include "frontend/gui.h"

#include <cstdio>

// Presses are swallowed: the button draws its pressed state, then nothing.
static int inert(int r) { return r == D_CLOSE ? D_O_K : r; }

// ---- HF image view and point picking
int d_hfview_proc(int, DIALOG *, int) { return D_O_K; }

// ---- 2-D show
int show4_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int show_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int show_half_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int show_full_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int view_labels_init() { return 0; }

// ---- 3-D view and the mesh step list
static char *mesh_row(int index, int *list_size)
{
    static char rows[40][4];
    if (index < 0) {
        *list_size = 40;
        return nullptr;
    }
    snprintf(rows[index % 40], sizeof rows[0], "%d", index % 40 + 1);
    return rows[index % 40];
}
int d_meshlist_proc(int msg, DIALOG *d, int c)
{
    if (!d->dp)
        d->dp = reinterpret_cast<void *>(mesh_row);
    // Choosing a row would change nothing yet; keep the list as drawn.
    if (msg == MSG_CLICK || msg == MSG_DCLICK || msg == MSG_CHAR || msg == MSG_WHEEL ||
        msg == MSG_KEY)
        return D_O_K;
    return d_list_proc(msg, d, c);
}
int view3d_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int view3d_full_button_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }

// ---- camera navigation
int d_zoombutton_proc(int msg, DIALOG *d, int c) { return inert(d_flatbutton_proc(msg, d, c)); }
int d_arrowbutton_proc(int msg, DIALOG *d, int c) { return inert(d_iconbutton_proc(msg, d, c)); }
int speed_up_proc(int msg, DIALOG *d, int c) { return inert(d_iconbutton_proc(msg, d, c)); }
int speed_down_proc(int msg, DIALOG *d, int c) { return inert(d_iconbutton_proc(msg, d, c)); }

// ---- palettes and water level
int water_slider_cb(void *, int) { return D_O_K; }
