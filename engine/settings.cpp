// Storage and start values of the settings and the view parameters.
#include "engine/settings.h"

#include <cstring>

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
    view_state_reset(view_w, view_h);
    histbins = 1000;
    nskip = 1;
    beep = 1;
    hflabels = 1;
    randgauss = 1;
    echo_cmd = 1;
    v_tile = 0;
    seed = 0;
    seed_from_clock = 1;
    tolerance = 0.01;
    sl_min = 1.0;
    sl_scale = 1.0;
    sigbits = 16;
    tile_mode = TILE_AUTO;
    shader = SHADE_LIGHT;
    nearok = 0.1f;
    deltaphi = (float)(15.0 * 3.14159265358979323846 / 180.0);
    deltatheta = (float)(30.0 * 3.14159265358979323846 / 180.0);
    strcpy(dumpname, "MKdmp");
    water = 118;
    hscale = 1.0;
    orblevel = 5;
    orbfeaturescale = 0.5;
    orbsmooth = 1;
    view_params_reset();
    view_motion_reset();
    tick_time = time(nullptr);
    last_load_path[0] = '\0';
    last_save_path[0] = '\0';
}
