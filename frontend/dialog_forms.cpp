// Filling and reading back the dialogs' forms: see dialog_forms.h.
#include "frontend/dialog_forms.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command/dispatcher.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "engine/settings_table.h"
#include "engine/view_params.h"
#include "formats/orb.h"
#include "frontend/dump_name.h"

namespace {

// Converts between the workbench's settings and the text fields, slider positions and switches of
// three dialogs. The fill functions format the current settings into a form record; the apply
// functions parse the record and store what is valid, either straight into the globals or through
// setting_apply. The field readers at the top decide what counts as a number, and a rejected field
// leaves its setting alone. Display units differ from stored ones for angles, field of view,
// brightness and the y axis, so each conversion in a fill has its inverse in the matching apply.
const double pi = 3.14159265358979323846;

// fmt must hold exactly one conversion for a double. Text beyond 19 characters is cut, so the
// field stays terminated.
void put(char *out, const char *fmt, double v) { snprintf(out, FORM_FIELD, fmt, v); }

void put_int(char *out, int v) { snprintf(out, FORM_FIELD, "%d", v); }

// Positions are shown rounded to single precision, y negated.
void put_point(char (*out)[FORM_FIELD], Vec3 p)
{
    put(out[0], "%5.3f", (float)p.x);
    put(out[1], "%5.3f", 0.0f - (float)p.y);   // no "-0.000"
    put(out[2], "%5.3f", (float)p.z);
}

// Undoes the sign change of put_point: a y typed as -2.5 is stored as 2.5. Each coordinate stands
// alone, so one unreadable field keeps its old value while the other two are still stored.
void read_point(char const (*in)[FORM_FIELD], Vec3 *p)
{
    float v;
    if (field_float(in[0], &v))
        p->x = v;
    if (field_float(in[1], &v))
        p->y = -v;
    if (field_float(in[2], &v))
        p->z = v;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

int field_int(const char *text, int *out)
{
    // parse_int serves only as the test of form; its value is dropped and the text read again
    // below, where the range can be checked.
    int probe;
    if (!parse_int(text, &probe))
        return 0;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    long v = strtol(text, nullptr, 10);
    // Both tests are needed: where long is as narrow as int only ERANGE reveals overflow, and
    // where it is wider a value such as 3000000000 fits the long but not the int.
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        return 0;
    *out = (int)v;
    return 1;
}

int field_double(const char *text, double *out)
{
    // The probe is single precision, so the value is read again with strtod to keep the digits a
    // float would lose.
    float probe;
    if (!parse_float(text, &probe))
        return 0;
    double v = strtod(text, nullptr);
    if (!std::isfinite(v))
        return 0;
    *out = v;
    return 1;
}

int field_float(const char *text, float *out)
{
    double v;
    // A number can be finite as a double and infinite as a float, 1e39 for example, so the
    // narrowed value is tested too.
    if (!field_double(text, &v) || !std::isfinite((float)v))
        return 0;
    *out = (float)v;
    return 1;
}

// ---- 3D Parameters

double height_slider_scale(int pos) { return (double)pos / HEIGHT_SLIDER_MAX * 3.0 - 1.0; }

void height_scale_text(double h, char *out) { put(out, "%1.3f", h); }

void view_reset_defaults()
{
    hscale = 1.0;
    view_params_reset();
}

void view_form_fill(View_form *f)
{
    put_point(f->eye, eye);
    put_point(f->light, light);
    put_point(f->lookat, lookat);
    // The field of view is stored in 256ths of a full turn and shown in degrees: 64 appears as
    // 90.000.
    put(f->fov, "%5.3f", (float)(fov / 256.0f) * 360.0);
    put(f->deltaphi, "%1.1f", deltaphi * 180.0 / pi);
    put(f->deltatheta, "%1.1f", 180.0 * deltatheta / pi);
    put(f->nearok, "%1.2f", nearok);
    height_scale_text(hscale, f->hscale);
    put(f->sl_min, "%5.3f", (float)sl_min);
    put(f->sl_scale, "%5.3f", (float)sl_scale);
    // Inverse of height_slider_scale, which maps positions 0 to 301 onto -1 to 2. A scale of 1.0
    // gives 200.67, truncated to 200, and position 200 maps back to about 0.993, so the round trip
    // is not exact. view_form_apply does not read height_pos or the hscale text.
    float h = (float)(hscale + 1.0);
    f->height_pos = clamp((int)std::trunc(std::isfinite(h) ? (double)h * HEIGHT_SLIDER_MAX / 3.0 : 0.0), 0,
                          HEIGHT_SLIDER_MAX);
    // Brightness 0 to 3 spans the slider's 0 to 100, so 1.5 sits at 50. Non-finite values become 0
    // first, because converting them to int is undefined.
    double b = brightness / 3.0 * BRIGHT_SLIDER_MAX;
    f->bright_pos = clamp((int)std::trunc(std::isfinite(b) ? b : 0.0), 0, BRIGHT_SLIDER_MAX);
    f->shader = clamp(shader, SHADE_WIRE, SHADE_LIGHT);
    f->tile = v_tile != 0;
    f->labels = hflabels != 0;
    f->beep = beep != 0;
}

void view_form_apply(const View_form *f, int reset)
{
    hflabels = f->labels ? 1 : 0;
    v_tile = f->tile ? 1 : 0;
    beep = f->beep ? 1 : 0;
    shader = clamp(f->shader, SHADE_WIRE, SHADE_LIGHT);
    float v;
    // Step angles are stored as typed, zero and negative included.
    if (field_float(f->deltaphi, &v))
        deltaphi = (float)(v * pi / 180.0);
    if (field_float(f->deltatheta, &v))
        deltatheta = (float)(pi * v / 180.0);
    // Unlike the step angles, this distance must be above zero; otherwise the old one stays.
    if (field_float(f->nearok, &v) && v > 0.0f)
        nearok = v;
    double d;
    if (field_double(f->sl_min, &d))
        sl_min = d;
    if (field_double(f->sl_scale, &d))
        sl_scale = d;
    // Switches, shader, step angles, nearok and the sl_ values have been stored by now, on a reset
    // as well.
    if (reset)
        return;
    read_point(f->eye, &eye);
    read_point(f->light, &light);
    read_point(f->lookat, &lookat);
    // Degrees back to 256ths of a turn: 90 becomes 64.
    if (field_float(f->fov, &v))
        fov = (float)(v * 256.0f / 360.0f);
    brightness = clamp(f->bright_pos, 0, BRIGHT_SLIDER_MAX) * 3.0 / BRIGHT_SLIDER_MAX;
}

// ---- Set Variables

const char *const dump_type_rows[DUMP_TYPES] = {"PCX", "GIF", "TGA", "BMP"};

static int dump_row_of(const char *type)
{
    for (int i = 0; i < DUMP_TYPES; i++)
        if (strcasecmp(type, dump_type_rows[i]) == 0)
            return i;
    // Tells set_vars_fill to leave the list selection untouched.
    return -1;
}

void set_vars_fill(Set_vars_form *f)
{
    put_int(f->histbins, histbins);
    put_int(f->stacksize, stacksize);
    put_int(f->seed, seed);
    put_int(f->sigbits, sigbits);
    put(f->tolerance, "%f", (float)tolerance);
    snprintf(f->dumpname, FORM_FIELD, "%s", dumpname);
    f->tile_mode = clamp(tile_mode, TILE_AUTO, TILE_ON);
    f->randgauss = randgauss != 0;
    int row = dump_row_of(dumptype);
    if (row >= 0)
        f->dump_row = row;
}

namespace {

// Applies a field to its setting when it holds a number of the kind
// (check), with the limits and messages of the setting's row.
void apply_number(const char *name, const char *text, int (*check)(const char *))
{
    if (check(text))
        setting_apply(setting_find(name), text);
}

int is_int(const char *text)
{
    int v;
    return field_int(text, &v);
}

int is_real(const char *text)
{
    double v;
    return field_double(text, &v);
}

// The number of an integer field when it holds one and it differs from
// the current value.
int int_changed(const char *text, int now)
{
    int v;
    return field_int(text, &v) && v != now;
}

}  // namespace

int set_vars_apply(const Set_vars_form *f)
{
    int result = 0;
    apply_number("histbins", f->histbins, is_int);
    if (int_changed(f->stacksize, stacksize)) {
        int before = stacksize;
        setting_apply(setting_find("stacksize"), f->stacksize);
        // Compares the setting before and after, not the typed number, so the flag is raised only
        // if setting_apply really changed the value.
        if (stacksize != before)
            result |= SET_VARS_STACK_CHANGED;
    }
    randgauss = f->randgauss ? 1 : 0;
    // The seed counts as set at every OK, even when its field holds no
    // number that fits.
    apply_number("seed", f->seed, is_int);
    seed_from_clock = 0;
    apply_number("tolerance", f->tolerance, is_real);
    if (int_changed(f->sigbits, sigbits))
        setting_apply(setting_find("sigbits"), f->sigbits);
    tile_mode = clamp(f->tile_mode, TILE_AUTO, TILE_ON);
    char word[FORM_FIELD];
    // Takes the first blank-delimited word; 19 characters and the terminator just fill the buffer.
    // A blank field yields no word, which keeps the old name without raising an alert.
    if (sscanf(f->dumpname, "%19s", word) == 1) {
        if (strlen(word) <= 5)
            setting_apply(setting_find("dumpname"), word);
        else
            result |= SET_VARS_DUMPNAME_LONG;
    }
    // A row outside the list keeps the current dump type.
    if (f->dump_row >= 0 && f->dump_row < DUMP_TYPES) {
        snprintf(dumptype, sizeof dumptype, "%s", dump_type_rows[f->dump_row]);
        // The offset works because the row names are capital letters only: "PCX" becomes "pcx".
        for (char *p = dumptype; *p; p++)
            *p = (char)(*p - 'A' + 'a');
    }
    return result;
}

// ---- orb export

void orb_form_fill(Orb_form *f)
{
    put_int(f->level, orblevel);
    put(f->scale, "%3.3f", orbfeaturescale);
    f->smooth = orbsmooth != 0;
}

int orb_form_apply(const Orb_form *f)
{
    // Set only for a level above the maximum. A level field without a number keeps the old level
    // and still returns 0.
    int bad = 0;
    orbsmooth = f->smooth ? 1 : 0;
    int level;
    if (field_int(f->level, &level)) {
        // Each level quadruples the mesh; the export stops at its largest.
        if (level <= ORB_MAX_LEVEL) {
            setting_apply(setting_find("orblevel"), f->level);
        } else {
            msg_printf("The orb level must be at most %d.\n", ORB_MAX_LEVEL);
            bad = 1;
        }
    }
    apply_number("orbfeaturescale", f->scale, is_real);
    return bad;
}
