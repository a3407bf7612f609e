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

