// Storage and start values of the settings and the view parameters.
#include "engine/settings.h"

#include <cstring>

const char *const mox_version = "v0.4f";
const char *const mox_build_date = "Mar 14 2001";

int histbins;
int nskip;
int beep;
int hflabels;
// Has its start value here because settings_defaults leaves the mode alone; the sizes below are
// those of mode 2 and must agree with it.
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
int show_w = 600, show_h = 600;

// With y stored negated, the eye's -1.6 stands for +1.6. The field of view is 40 degrees in units
// of 256 to the circle, about 28.4.
const View_defaults view_defaults = {
    {0.0, -1.6, -3.2}, {0.0, 0.0, 0.0}, {100.0, -20.0, -100.0},
    40.0f * 256.0f / 360.0f, 0.8};
Vec3 eye, lookat, light;
float fov;
double brightness;

int hf_changed;
time_t tick_time;
char last_load_path[256];
char last_save_path[256];

// Leaves show_w and show_h as they are; settings_defaults copies them from the view size, so the
// mode has to be set before it.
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
    show_w = view_w;
    show_h = view_h;
    histbins = 1000;
    nskip = 1;
    beep = 1;
    hflabels = 1;
    randgauss = 1;
    echo_cmd = 1;
    v_tile = 0;
    seed = 0;
    // While this is set, seed_generators overwrites seed from the clock, so the 0 above is not
    // used as a seed.
    seed_from_clock = 1;
    tolerance = 0.01;
    sl_min = 1.0;
    sl_scale = 1.0;
    sigbits = 16;
    tile_mode = TILE_AUTO;
    shader = SHADE_LIGHT;
    nearok = 0.1f;
    // The two angles are kept in radians: 15 degrees is about 0.262, 30 degrees about 0.524.
    deltaphi = (float)(15.0 * 3.14159265358979323846 / 180.0);
    deltatheta = (float)(30.0 * 3.14159265358979323846 / 180.0);
    // The array has room for seven characters and the terminator.
    strcpy(dumpname, "MKdmp");
    water = 118;
    hscale = 1.0;
    orblevel = 5;
    orbfeaturescale = 0.5;
    orbsmooth = 1;
    eye = view_defaults.eye;
    lookat = view_defaults.lookat;
    light = view_defaults.light;
    fov = view_defaults.fov;
    brightness = view_defaults.brightness;
    hf_changed = 0;
    tick_time = time(nullptr);
    last_load_path[0] = '\0';
    last_save_path[0] = '\0';
}
