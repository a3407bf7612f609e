// "set": the settings' names in test order, how each value is read and
// limited, and the two listings.
#include "command/vars.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command/dispatcher.h"
#include "command/help.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/palette.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/settings.h"

namespace {

const double pi = 3.14159265358979323846;

// Readers like "%d", "%f" and "%lf": 1 when the value begins with a number.
int read_int(const char *v, int *out) { return parse_int(v, out); }

int read_float(const char *v, float *out) { return parse_float(v, out); }

int read_double(const char *v, double *out)
{
    // Same grammar as the float reader, converted in double precision.
    float probe;
    if (!parse_float(v, &probe))
        return 0;
    *out = strtod(v, nullptr);
    return 1;
}

int is_true(const char *v) { return keyword_match(v, "TRUE", 1); }

void set_bool(int *var, const char *v) { *var = is_true(v); }

int set_stacksize(const char *v)
{
    int n;
    if (!read_int(v, &n))
        return 0;
    if (n == stacksize) {
        msg_printf("Stacksize already %d. Stack unchanged.\n", n);
        return 1;
    }
    if (n < 2) {
        msg_printf("Stacksize minimum is two.\n");
        return 1;
    }
    if (n == 2)
        msg_printf("Warning: stack will be too small for some operations.\n");
    if (stack_resize(n))
        msg_printf("Error: Stacksize %d.\n", stacksize);
    else
        msg_printf("stacksize set to %d\n", stacksize);
    return 0;
}

void set_angle(float *var, const char *v)
{
    float deg;
    if (!read_float(v, &deg))
        return;
    float rad = (float)(deg * pi / 180.0);
    *var = rad > 0.0f ? rad : (float)(30.0 * pi / 180.0);
}

void tf_line(const char *label, int v) { msg_printf("%s%s", label, v ? "TRUE\n" : "FALSE\n"); }

}  // namespace

int var_set(const char *name, const char *v)
{
    int i;
    float f;
    double d;
    if (keyword_match(name, "histbins", 2)) {
        if (read_int(v, &i))
            histbins = i <= 1 ? 2 : i;
    } else if (keyword_match(name, "stacksize", 2)) {
        return set_stacksize(v);
    } else if (keyword_match(name, "nskip", 2)) {
        if (read_int(v, &i)) {
            nskip = i < 1 ? 1 : i > 40 ? 40 : i;
            hooks.mesh_select(nskip - 1);
        }
    } else if (keyword_match(name, "beep", 4)) {
        set_bool(&beep, v);
    } else if (keyword_match(name, "hflabels", 5)) {
        if (keyword_match(v, "ON", 2))
            hflabels = 1;
        else if (keyword_match(v, "OFF", 2))
            hflabels = 0;
    } else if (keyword_match(name, "graphmode", 2)) {
        // Chosen at start only.
    } else if (keyword_match(name, "formats", 4)) {
        help_text("formats");
    } else if (keyword_match(name, "randgauss", 2)) {
        set_bool(&randgauss, v);
    } else if (keyword_match(name, "echo_cmd", 4)) {
        set_bool(&echo_cmd, v);
    } else if (keyword_match(name, "v_tile", 1)) {
        set_bool(&v_tile, v);
    } else if (keyword_match(name, "seed", 2)) {
        if (read_int(v, &i))
            seed = i == INT_MIN ? INT_MIN : abs(i);   // the 32-bit absolute value of -2^31 is itself
        seed_from_clock = 0;
    } else if (keyword_match(name, "tolerance", 2)) {
        if (read_double(v, &d))
            tolerance = d;
    } else if (keyword_match(name, "sl-min", 3)) {
        if (read_double(v, &d))
            sl_min = d;
    } else if (keyword_match(name, "sl-scale", 3)) {
        if (read_double(v, &d))
            sl_scale = d;
    } else if (keyword_match(name, "sigbits", 3)) {
        if (read_int(v, &i)) {
            if (i >= 1 && i <= 16)
                sigbits = i;
            else
                msg_printf("Error: sigbits must be between 1 and 16 inclusive.\n");
        }
    } else if (keyword_match(name, "tile_mode", 3)) {
        if (keyword_match(v, "AUTO", 1))
            tile_mode = TILE_AUTO;
        else if (keyword_match(v, "ON", 2))
            tile_mode = TILE_ON;
        else if (keyword_match(v, "OFF", 2))
            tile_mode = TILE_OFF;
        else
            msg_printf("possible tile_mode values: ON OFF AUTO\n");
    } else if (keyword_match(name, "shader", 3)) {
        if (keyword_match(v, "WIRE", 1))
            shader = SHADE_WIRE;
        else if (keyword_match(v, "HEIGHT", 1))
            shader = SHADE_HEIGHT;
        else if (keyword_match(v, "SLOPE", 1))
            shader = SHADE_SLOPE;
        else if (keyword_match(v, "LIGHT", 1))
            shader = SHADE_LIGHT;
        else
            msg_printf("possible shader values: WIRE HEIGHT SLOPE LIGHT\n");
    } else if (keyword_match(name, "nearok", 6)) {
        if (read_float(v, &f))
            nearok = f > 0.0f ? f : 0.1f;
    } else if (keyword_match(name, "deltaphi", 6)) {
        set_angle(&deltaphi, v);
    } else if (keyword_match(name, "deltatheta", 6)) {
        set_angle(&deltatheta, v);
    } else if (keyword_match(name, "dumpname", 5)) {
        char word[512];
        if (sscanf(v, "%511s", word) == 1) {
            if (strlen(word) > 5)
                msg_printf("Dump filename root should have 5 or fewer letters\n");
            else
                strcpy(dumpname, word);
        }
    } else if (keyword_match(name, "water", 5)) {
        if (read_int(v, &i))
            palette_water(i, palette_mode);
    } else if (keyword_match(name, "hscale", 2)) {
        if (read_double(v, &d))
            hscale = d;
    } else if (keyword_match(name, "orblevel", 4)) {
        if (read_float(v, &f))
            orblevel = to_int_trunc(f);
    } else if (keyword_match(name, "orbfeaturescale", 4)) {
        if (read_double(v, &d))
            orbfeaturescale = d;
    } else if (keyword_match(name, "orbsmooth", 4)) {
        if (keyword_match(v, "ON", 2) || keyword_match(v, "TRUE", 2))
            orbsmooth = 1;
        else if (keyword_match(v, "OFF", 2) || keyword_match(v, "FALSE", 2))
            orbsmooth = 0;
        else
            msg_printf("possible orbsmooth values: ON OFF\n");
    } else {
        msg_printf("Variable name not found. These are the variables:\n");
        vars_list();
    }
    return 0;
}

void vars_show()
{
    static const char *const shaders[] = {"WIRE", "HEIGHT", "SLOPE", "LIGHT"};
    tf_line("beep:        ", beep);
    msg_printf("dumpname:    %s\n", dumpname);
    tf_line("echo_cmd:    ", echo_cmd);
    msg_printf("graphmode:   %d\n", graphmode);
    msg_printf("hflabels:    %s", hflabels == 1 ? "ON\n" : "OFF\n");
    msg_printf("histbins:    %d\n", histbins);
    msg_printf("nearok:      %1.3f\n", nearok);
    msg_printf("nskip:       %d\n", nskip);
    tf_line("randgauss:   ", randgauss);
    msg_printf("seed:      %s %d\n", seed_from_clock ? " " : "*", seed);
    msg_printf("shader:      %s\n", shader >= 0 && shader <= 3 ? shaders[shader] : "");
    msg_printf("sigbits:     %d\n", sigbits);
    msg_printf("sl-min:      %1.3f\n", sl_min);
    msg_printf("sl-scale:    %1.3f\n", sl_scale);
    msg_printf("stacksize:   %d\n", stacksize);
    msg_printf("tile_mode:   %s", tile_mode == TILE_AUTO ? "AUTO\n" : tile_mode == TILE_ON ? "ON\n" : "OFF\n");
    msg_printf("tolerance:   %1.3f\n", tolerance);
    tf_line("v_tile:      ", v_tile);
}

void vars_list()
{
    static const char *const lines[] = {
        "------------ Internal variables: 'set <varname>' ---",
        "",
        "nskip:      matrix elements to skip in 3D viewing mode",
        "v_tile      TRUE: view tiled HF   FALSE: view single HF",
        "graphmode:  DOS graphics mode [0:640x480 1:800x600 2:1024x768]",
        "nearok:     how close to the eye to allow drawing of HF triangles",
        "shader:     view 3D shading model [WIRE HEIGHT SLOPE LIGHT]",
        "sl-min      slope to set to black (eg, minimum slope) in SLOPE model",
        "sl-scale    range of HF slopes to span the colors black...white",
        "sigbits     number of bits to store in POT format files (1..16)",
        "seed        rand# seed used last, or if '*' present, to be used next",
        "",
        "tile_mode:  treatment of matrix edge-wraparound [ON OFF AUTO]",
        "deltaphi:   change in eye's altitude angle for UP and DOWN",
        "deltatheta: change in eye's azimuth angle for LEFT and RIGHT",
        "stacksize:  number of HFs to store on stack.",
        "tolerance:  threshold for HF to be tilable (if tile_mode = AUTO)",
        "echo_cmd:   if commands from a script file should be echoed on screen",
        "randgauss:  RAND distribution function: TRUE: normal  FALSE: uniform",
        "histbins:   the number of bins used by EQUALIZE (histogram equalization)",
        "beep:       make an annoying beep when rendering view is done",
        "hflabels:   set ON to label the HF image view with eye and lookat (ON or OFF)]",
        "",
    };
    for (const char *line : lines)
        msg_printf("%s\n", line);
}
