// Storage and start values of the settings and the view parameters.
#include "engine/settings.h"

#include <cstring>

#include "engine/settings_table.h"

// Defines the settings and screen globals and gives them their start values in one pass through
// the settings table, except graphmode and the sizes, which only settings_set_mode changes here.
const char *const mox_version = "v0.4f";
const char *const mox_build_date = "Mar 14 2001";

int histbins;
int nskip;
int beep;
int hflabels;
int graphmode = 2;
int randgauss;
int echo_cmd;
int v_tile;
int seed;
int seed_from_clock;
double tolerance;
double sl_min;
double sl_scale;
int sigbits;
int tile_mode;
int shader;
float nearok;
float deltaphi;
float deltatheta;
char dumpname[8];
int water;
double hscale;
int orblevel;
double orbfeaturescale;
int orbsmooth;

int gfx_width = 1024, gfx_height = 768;
int view_w = 600, view_h = 600;

time_t tick_time;
char last_load_path[256];
char last_save_path[256];

void settings_set_mode(int mode)
{
    static const int w[] = {640, 800, 1024}, h[] = {480, 600, 768},
                     v[] = {360, 450, 600};
    if (mode < 0 || mode > 2)
        return;
    graphmode = mode;
    gfx_width = w[mode];
    gfx_height = h[mode];
    view_w = view_h = v[mode];
}

void settings_defaults()
{
    // Takes the sizes as they stand, so a settings_set_mode call must come earlier to count: after
    // mode 1 the view state gets 450 by 450, not 600 by 600.
    view_state_reset(view_w, view_h);
    settings_start();
    view_params_reset();
    view_motion_reset();
    tick_time = time(nullptr);
    last_load_path[0] = '\0';
    last_save_path[0] = '\0';
}
