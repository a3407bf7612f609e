// Storage and start values of the settings and the view parameters.
#include "engine/settings.h"

#include <cstring>

#include "engine/settings_table.h"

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
int show_w = 600, show_h = 600;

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
    settings_start();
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
