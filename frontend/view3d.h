// The 3-D view command and what the pictures of the HF view area share:
// the full-screen frame around a drawing, clearing the drawing target, the
// Mesh list that holds the cell step, and the buttons that type views.
#ifndef MOX_FRONTEND_VIEW3D_H
#define MOX_FRONTEND_VIEW3D_H

#include <allegro.h>

#include "engine/hf.h"
#include "engine/hooks.h"

// "view3d": draws X as a landscape into the HF view area or on the whole
// screen.  tokens[0] is the command word.  0, or 1 on failure.
int view3d(HF x, Token *tokens, int count);

// Before a drawing: with full_screen set, saves the HF view area and gives
// the screen's size of graphmode (at most the screen's own), else the view
// area's size.  0, or -1 when there is no backup bitmap.
int fullscreen_begin(int mode, int *w, int *h);
// After a full-screen drawing: redraws the main dialog over it.
void fullscreen_end();
// The memory canvas a picture of w x h is drawn on before it is shown (one
// for every picture: each is finished before the next begins).
BITMAP *canvas_of(int w, int h);
// Clears view_target to colour 0 with the pointer hidden.
void view_clear();
// The wait of a full-screen picture: seconds > 0 waits that long, else
// until a key or a button; a key or a button ends either early, and
// Ctrl+Z dumps the screen and goes on waiting.
void fullscreen_wait(int seconds);

// The Mesh list: its selected row is the cell step minus 1.
int nskip_from_list();
void nskip_to_list(int row);
// Types the plain view command when X holds a heightfield.
void view3d_current();

// The 3D Parameters dialog's "Show as Square" check box.
int square_box_selected();

// Sets the hooks of the 3-D view and the beep (called once at start).
void view3d_install();

#endif
