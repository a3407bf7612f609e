// The options of "view3d" and "show".  Those that set settings (the
// shader, v_tile, the cell step, the square mode, the graphics mode's
// limits) take effect here, with or without a screen, so a script that
// says "v t1" and then exports a scene writes the same scene headless as
// in the workbench; what belongs to one drawing is handed back.
#ifndef MOX_ENGINE_VIEW_OPTIONS_H
#define MOX_ENGINE_VIEW_OPTIONS_H

#include "engine/hooks.h"   // Token

struct View_options {
    int wait;     // seconds the picture stays up (0: until a key or a button)
    int full;     // drawn on the whole screen
    int four;     // "show": the top four heightfields
    float zoom;   // "show": the fraction of the area a single picture uses
};

// tokens[1..count-1] of "view3d": p, s, t, q and r set nskip, shader,
// v_tile and square_mode, w and f go to *o; then the clamps.
void view3d_options(Token *tokens, int count, View_options *o);
// The same for "show": t, r and s set v_tile and square_mode, w, 4, h, o
// and f go to *o, anything else is said not to be understood.
void show_options(Token *tokens, int count, View_options *o);

#endif
