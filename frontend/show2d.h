// The 2-D views of the workbench: the palettes and the water slider, the
// grey-level picture of "show" with its markers, the histogram picture and
// the point picking on the HF view area.
#ifndef MOX_FRONTEND_SHOW2D_H
#define MOX_FRONTEND_SHOW2D_H

#include <allegro.h>

#include "engine/hf.h"
#include "engine/hooks.h"

// Installs the palette hooks and sets the grey palette with its water
// level, slider and labels (the start of the workbench).
void palettes_start();

// "show" (tokens[0] is the command word): 0, or 1 on failure.
int show(HF x, Token *tokens, int count);
// Draws X, or X, Y, Z and 4 (four), into view_target (w x h) with the
// markers and labels; a single picture outside full screen keeps what its
// markers cover in their save-unders.
void show_draw(int four, int w, int h);
// Copies the area at (x, y) of bmp into the marker's save-under.
void label_save_l(BITMAP *bmp, int x, int y);
void label_save_e(BITMAP *bmp, int x, int y);
// Sets the hooks of "show" and of the histogram picture.
void show2d_install();

// What a left-button drag on the picture does: 0 Sample, 1 Lookat, 2 Eye.
extern int click_mode;
// Chooses the click mode at the pointer (or opens the 3D Parameters).
int view_popup_menu();

#endif
