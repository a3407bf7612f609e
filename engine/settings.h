// The user's variables and the program-wide state every subsystem reads:
// settings changed by "set" and the dialogs, the screen and view sizes, the
// view parameters and the changed flag.  Storage only: each setting's name,
// start value, limits and description are its row in settings_table.h.
#ifndef MOX_ENGINE_SETTINGS_H
#define MOX_ENGINE_SETTINGS_H

#include <ctime>

#include "engine/view_params.h"
#include "engine/view_state.h"

extern const char *const mox_version;     // "v0.4f"
extern const char *const mox_build_date;  // "Mar 14 2001"

enum { TILE_AUTO = 0, TILE_OFF = 1, TILE_ON = 2 };
enum { SHADE_WIRE = 0, SHADE_HEIGHT = 1, SHADE_SLOPE = 2, SHADE_LIGHT = 3 };

extern int histbins;
// stacksize lives with the stack (hf.h)
extern int nskip;
extern int beep;
extern int hflabels;
extern int graphmode;
extern int randgauss;
extern int echo_cmd;
extern int v_tile;
extern int seed;
extern int seed_from_clock;
extern double tolerance;
extern double sl_min;
extern double sl_scale;
extern int sigbits;
extern int tile_mode;
extern int shader;
extern float nearok;
extern float deltaphi;
extern float deltatheta;
extern char dumpname[8];
extern int water;
extern double hscale;
extern int orblevel;
extern double orbfeaturescale;
extern int orbsmooth;

// Screen and view sizes of the chosen mode.
extern int gfx_width, gfx_height;
extern int view_w, view_h;
// The view parameters (view_params.h) and the view state with hf_changed
// and the picture size (view_state.h) live in their own units.

extern time_t tick_time;
extern char last_load_path[256];
extern char last_save_path[256];

// Sets the screen and view sizes of mode 0, 1 or 2 (others are ignored).
void settings_set_mode(int mode);
// Gives every setting (through its row) and view parameter its start value.
void settings_defaults();

#endif
