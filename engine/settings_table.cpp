// The rows of the settings table and the one reader that applies a typed
// value to a row.  The rows stand in the order "set" tests the name, which
// decides the abbreviations ("sl-" is sl-min because it comes first).
#include "engine/settings_table.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/numparse.h"
#include "engine/palette.h"
#include "engine/settings.h"

namespace {

// Finds a setting by its typed name, changes it from text, prints it and gives it its start value,
// all driven by the rows of one table. setting_apply sends stack, seed, text, choice and flag rows
// to code of their own; the numeric kinds pass through read_number, limited and store_number in
// that order. The results land in globals reached through each row's untyped pointer, so kind and
// variable type must agree. settings_start writes the same variables but applies no limits and
// calls no changed function.
const double pi = 3.14159265358979323846;

// Both words need two letters because they share the O; one letter could not tell them apart.
const Setting_choice on_off[] = {{"ON", 2, 1}, {"OFF", 2, 0}};
const Setting_choice tile_modes[] = {{"AUTO", 1, TILE_AUTO}, {"ON", 2, TILE_ON}, {"OFF", 2, TILE_OFF}};
const Setting_choice shaders[] = {
    {"WIRE", 1, SHADE_WIRE}, {"HEIGHT", 1, SHADE_HEIGHT}, {"SLOPE", 1, SHADE_SLOPE}, {"LIGHT", 1, SHADE_LIGHT}};
const Setting_choice orb_smooth[] = {{"ON", 2, 1}, {"TRUE", 2, 1}, {"OFF", 2, 0}, {"FALSE", 2, 0}};

// Runs after the new value is stored, since it reads the global and gets no argument. The range 1
// to 40 becomes a mesh number from 0 to 39.
void nskip_changed() { hooks.mesh_select(nskip - 1); }
void water_changed() { palette_water(water, palette_mode); }

// Fills two neighbouring fields of a row, choices and nchoices. It needs a real array: with a
// pointer the sizeof division would give a wrong count.
#define CHOICES(c) c, (int)(sizeof c / sizeof c[0])

}  // namespace

// name, min, kind, variable, start, start text, limit, lo, hi, fallback,
// choices, refusal, changed, help, place in the descriptions, flags
const Setting settings_table[] = {
    {"histbins", 2, SETTING_INT, &histbins, 1000, nullptr, LIMIT_CLAMP, 2, INT_MAX, 0, nullptr, 0,
     nullptr, nullptr, "histbins:   the number of bins used by EQUALIZE (histogram equalization)", 17,
     SETTING_SHOWN},
    {"stacksize", 2, SETTING_STACK, &stacksize, 4, nullptr, LIMIT_NONE, 2, INT_MAX, 0, nullptr, 0,
     nullptr, nullptr, "stacksize:  number of HFs to store on stack.", 13, SETTING_SHOWN},
    {"nskip", 2, SETTING_INT, &nskip, 1, nullptr, LIMIT_CLAMP, 1, 40, 0, nullptr, 0, nullptr,
     nskip_changed, "nskip:      matrix elements to skip in 3D viewing mode", 1, SETTING_SHOWN},
    {"beep", 4, SETTING_BOOL, &beep, 1, nullptr, LIMIT_NONE, 0, 1, 0, nullptr, 0, nullptr, nullptr,
     "beep:       make an annoying beep when rendering view is done", 18, SETTING_SHOWN},
    {"hflabels", 5, SETTING_CHOICE, &hflabels, 1, nullptr, LIMIT_NONE, 0, 1, 0, CHOICES(on_off),
     nullptr, nullptr,
     "hflabels:   set ON to label the HF image view with eye and lookat (ON or OFF)]", 19,
     SETTING_SHOWN | SETTING_GAP_AFTER},
    {"graphmode", 2, SETTING_FIXED, &graphmode, 2, nullptr, LIMIT_NONE, 0, 2, 0, nullptr, 0,
     nullptr, nullptr, "graphmode:  DOS graphics mode [0:640x480 1:800x600 2:1024x768]", 3,
     SETTING_SHOWN},
    {"randgauss", 2, SETTING_BOOL, &randgauss, 1, nullptr, LIMIT_NONE, 0, 1, 0, nullptr, 0, nullptr,
     nullptr, "randgauss:  RAND distribution function: TRUE: normal  FALSE: uniform", 16,
     SETTING_SHOWN},
    {"echo_cmd", 4, SETTING_BOOL, &echo_cmd, 1, nullptr, LIMIT_NONE, 0, 1, 0, nullptr, 0, nullptr,
     nullptr, "echo_cmd:   if commands from a script file should be echoed on screen", 15,
     SETTING_SHOWN},
    {"v_tile", 1, SETTING_BOOL, &v_tile, 0, nullptr, LIMIT_NONE, 0, 1, 0, nullptr, 0, nullptr,
     nullptr, "v_tile      TRUE: view tiled HF   FALSE: view single HF", 2, SETTING_SHOWN},
    {"seed", 2, SETTING_SEED, &seed, 0, nullptr, LIMIT_NONE, INT_MIN, INT_MAX, 0, nullptr, 0,
     nullptr, nullptr, "seed        rand# seed used last, or if '*' present, to be used next", 9,
     SETTING_SHOWN | SETTING_GAP_AFTER},
    {"tolerance", 2, SETTING_DOUBLE, &tolerance, 0.01, nullptr, LIMIT_NONE, 0, 0, 0, nullptr, 0,
     nullptr, nullptr, "tolerance:  threshold for HF to be tilable (if tile_mode = AUTO)", 14,
     SETTING_SHOWN},
    {"sl-min", 3, SETTING_DOUBLE, &sl_min, 1.0, nullptr, LIMIT_NONE, 0, 0, 0, nullptr, 0, nullptr,
     nullptr, "sl-min      slope to set to black (eg, minimum slope) in SLOPE model", 6,
     SETTING_SHOWN},
    {"sl-scale", 3, SETTING_DOUBLE, &sl_scale, 1.0, nullptr, LIMIT_NONE, 0, 0, 0, nullptr, 0,
     nullptr, nullptr, "sl-scale    range of HF slopes to span the colors black...white", 7,
     SETTING_SHOWN},
    {"sigbits", 3, SETTING_INT, &sigbits, 16, nullptr, LIMIT_REFUSE, 1, 16, 0, nullptr, 0,
     "Error: sigbits must be between 1 and 16 inclusive.\n", nullptr,
     "sigbits     number of bits to store in POT format files (1..16)", 8, SETTING_SHOWN},
    {"tile_mode", 3, SETTING_CHOICE, &tile_mode, TILE_AUTO, nullptr, LIMIT_NONE, 0, 2, 0,
     CHOICES(tile_modes), "possible tile_mode values: ON OFF AUTO\n", nullptr,
     "tile_mode:  treatment of matrix edge-wraparound [ON OFF AUTO]", 10, SETTING_SHOWN},
    {"shader", 3, SETTING_CHOICE, &shader, SHADE_LIGHT, nullptr, LIMIT_NONE, 0, 3, 0,
     CHOICES(shaders), "possible shader values: WIRE HEIGHT SLOPE LIGHT\n", nullptr,
     "shader:     view 3D shading model [WIRE HEIGHT SLOPE LIGHT]", 5, SETTING_SHOWN},
    {"nearok", 6, SETTING_FLOAT, &nearok, 0.1, nullptr, LIMIT_POSITIVE, 0, 0, 0.1, nullptr, 0,
     nullptr, nullptr, "nearok:     how close to the eye to allow drawing of HF triangles", 4,
     SETTING_SHOWN},
    // A step of 0 or less becomes 30 degrees for both angles.
    {"deltaphi", 6, SETTING_ANGLE, &deltaphi, 15.0, nullptr, LIMIT_POSITIVE, 0, 0, 30.0, nullptr,
     0, nullptr, nullptr, "deltaphi:   change in eye's altitude angle for UP and DOWN", 11, 0},
    {"deltatheta", 6, SETTING_ANGLE, &deltatheta, 30.0, nullptr, LIMIT_POSITIVE, 0, 0, 30.0,
     nullptr, 0, nullptr, nullptr, "deltatheta: change in eye's azimuth angle for LEFT and RIGHT",
     12, 0},
    {"dumpname", 5, SETTING_TEXT, dumpname, 0, "MKdmp", LIMIT_NONE, 0, 5, 0, nullptr, 0,
     "Dump filename root should have 5 or fewer letters\n", nullptr,
     "dumpname:   root of the file names of view dumps (5 letters at most)", 0, SETTING_SHOWN},
    {"water", 5, SETTING_INT, &water, 118, nullptr, LIMIT_NONE, 0, 0, 0, nullptr, 0, nullptr,
     water_changed, "water:      water level of the palette", 0, 0},
    {"hscale", 2, SETTING_DOUBLE, &hscale, 1.0, nullptr, LIMIT_NONE, 0, 0, 0, nullptr, 0, nullptr,
     nullptr, "hscale:     height scale of the 3D view and the POV-Ray scene", 0, 0},
    {"orblevel", 4, SETTING_INT_REAL, &orblevel, 5, nullptr, LIMIT_NONE, 0, 0, 0, nullptr, 0,
     nullptr, nullptr, "orblevel:   subdivision level of the orb export", 0, 0},
    {"orbfeaturescale", 4, SETTING_DOUBLE, &orbfeaturescale, 0.5, nullptr, LIMIT_NONE, 0, 0, 0,
     nullptr, 0, nullptr, nullptr, "orbfeaturescale: height scale of the orb export", 0, 0},
    {"orbsmooth", 4, SETTING_CHOICE, &orbsmooth, 1, nullptr, LIMIT_NONE, 0, 1, 0,
     CHOICES(orb_smooth), "possible orbsmooth values: ON OFF\n", nullptr,
     "orbsmooth:  smooth (ON) or flat (OFF) triangles in the orb export", 0, 0},
};

const int settings_count = (int)(sizeof settings_table / sizeof settings_table[0]);

// The first row that matches wins, so a new row placed early can take over an abbreviation of a
// later one. A larger min prevents this: deltaphi and deltatheta ask for six letters, the first
// place where they differ.
const Setting *setting_find(const char *typed)
{
    for (int i = 0; i < settings_count; i++)
        if (keyword_match(typed, settings_table[i].name, settings_table[i].min))
            return &settings_table[i];
    return nullptr;
}

const Setting *setting_at(int i)
{
    return i >= 0 && i < settings_count ? &settings_table[i] : nullptr;
}

namespace {

// Works in double and narrows once at the end; 30 degrees gives about 0.5236.
float to_radians(double degrees) { return (float)(degrees * pi / 180.0); }

// The typed number as the row's kind reads it, in the unit stored.
int read_number(const Setting *s, const char *text, double *out)
{
    int i;
    float f;
    switch (s->kind) {
    case SETTING_INT:
        if (!parse_int(text, &i))
            return 0;
        *out = i;
        return 1;
    // The fraction is dropped, not rounded: 5.9 is stored as 5.
    case SETTING_INT_REAL:
        if (!parse_float(text, &f))
            return 0;
        *out = to_int_trunc(f);
        return 1;
    // The float in f only proves that the text is a number and is then dropped. Widening it
    // instead would carry float rounding into the double, so 0.01 would no longer be the nearest
    // double to 0.01.
    case SETTING_DOUBLE:
        // Same grammar as the float reader, converted in double precision.
        if (!parse_float(text, &f))
            return 0;
        *out = strtod(text, nullptr);
        return 1;
    case SETTING_FLOAT:
        if (!parse_float(text, &f))
            return 0;
        *out = f;
        return 1;
    // Converted before the limit is applied, so limited sees radians for this kind.
    case SETTING_ANGLE:
        if (!parse_float(text, &f))
            return 0;
        *out = to_radians(f);
        return 1;
    }
    return 0;
}

// The number after the row's limit (0 when it is refused).
int limited(const Setting *s, double *v)
{
    switch (s->limit) {
    // With nskip's limits 1 and 40, a typed 50 becomes 40 and a typed 0 becomes 1; the value is
    // accepted either way.
    case LIMIT_CLAMP:
        if (*v < s->lo)
            *v = s->lo;
        else if (*v > s->hi)
            *v = s->hi;
        return 1;
    // Both ends are allowed. For sigbits 16 passes, while 17 prints the refusal and the 0 returned
    // stops setting_apply before it stores anything.
    case LIMIT_REFUSE:
        if (*v >= s->lo && *v <= s->hi)
            return 1;
        if (s->refusal)
            msg_printf("%s", s->refusal);
        return 0;
    // The negated test also catches a NaN, which v <= 0.0 would let through. The fallback is in
    // the typed unit, so an angle's must be converted to match v: deltaphi typed as -5 ends as 30
    // degrees, about 0.5236.
    case LIMIT_POSITIVE:
        if (!(*v > 0.0))
            *v = s->kind == SETTING_ANGLE ? to_radians(s->fallback) : s->fallback;
        return 1;
    }
    return 1;
}

void store_number(const Setting *s, double v)
{
    // The kind alone picks the pointer type, so a row whose kind does not fit its variable would
    // write the wrong size or format. Flags and choices come here only from settings_start;
    // setting_apply stores those itself.
    switch (s->kind) {
    case SETTING_INT:
    case SETTING_INT_REAL:
    case SETTING_BOOL:
    case SETTING_CHOICE:
        *(int *)s->var = (int)v;
        break;
    case SETTING_DOUBLE:
        *(double *)s->var = v;
        break;
    case SETTING_FLOAT:
    case SETTING_ANGLE:
        *(float *)s->var = (float)v;
        break;
    }
}

int apply_stacksize(const char *text)
{
    int n;
    if (!parse_int(text, &n))
        return 0;
    // Tested before the minimum, so the size in force is reported as unchanged and never reaches
    // stack_resize.
    if (n == stacksize) {
        msg_printf("Stacksize already %d. Stack unchanged.\n", n);
        return 1;
    }
    if (n < 2) {
        msg_printf("Stacksize minimum is two.\n");
        return 1;
    }
    // Only a warning: a size of two is still carried out below.
    if (n == 2)
        msg_printf("Warning: stack will be too small for some operations.\n");
    // A nonzero result is reported as an error. Both messages print the global stacksize, not n,
    // and nothing in this function assigns it.
    if (stack_resize(n))
        msg_printf("Error: Stacksize %d.\n", stacksize);
    else
        msg_printf("stacksize set to %d\n", stacksize);
    return 0;
}

void apply_seed(const char *text)
{
    int i;
    // INT_MIN is picked out first because abs has no defined result for it. Other negative numbers
    // lose their sign, so -7 is stored as 7.
    if (parse_int(text, &i))
        seed = i == INT_MIN ? INT_MIN : abs(i);   // the 32-bit absolute value of -2^31 is itself
    // Stands outside the if, so a text without a number keeps the old seed and still marks it for
    // the next generator.
    seed_from_clock = 0;
}

void apply_text(const Setting *s, const char *text)
{
    char word[512];
    // Reads at most 511 characters plus the terminator, which fills word exactly. Empty or blank
    // text yields no word and leaves the variable alone.
    if (sscanf(text, "%511s", word) != 1)
        return;
    // This test is the only bound on the strcpy below, so hi must stay smaller than the target
    // array. For dumpname, 5 letters and the terminator take 6 of its 8 bytes.
    if (strlen(word) > (size_t)s->hi) {
        if (s->refusal)
            msg_printf("%s", s->refusal);
        return;
    }
    strcpy((char *)s->var, word);
}

void apply_choice(const Setting *s, const char *text)
{
    // Words are tried in row order and the first match is stored. When none fits, the variable
    // keeps its value, and a row without a refusal, such as hflabels, says nothing.
    for (int i = 0; i < s->nchoices; i++)
        if (keyword_match(text, s->choices[i].word, s->choices[i].min)) {
            *(int *)s->var = s->choices[i].value;
            if (s->changed)
                s->changed();
            return;
        }
    if (s->refusal)
        msg_printf("%s", s->refusal);
}

}  // namespace

int setting_apply(const Setting *s, const char *text)
{
    switch (s->kind) {
    case SETTING_STACK:
        return apply_stacksize(text);
    case SETTING_SEED:
        apply_seed(text);
        return 0;
    // The typed value is ignored without a message.
    case SETTING_FIXED:
        return 0;
    case SETTING_TEXT:
        apply_text(s, text);
        return 0;
    case SETTING_CHOICE:
        apply_choice(s, text);
        return 0;
    case SETTING_BOOL:
        *(int *)s->var = keyword_match(text, "TRUE", 1);
        return 0;
    }
    double v;
    // The order matters: v has no value until read_number succeeds, and limited may change it
    // before it is stored.
    if (!read_number(s, text, &v) || !limited(s, &v))
        return 0;
    store_number(s, v);
    // Called only once the variable holds the final value, because the callbacks read the globals.
    // Typing 50 for nskip is clamped to 40 and stored, and then nskip_changed selects mesh 39.
    if (s->changed)
        s->changed();
    return 0;
}

void setting_value_text(const Setting *s, char *out, size_t size)
{
    switch (s->kind) {
    case SETTING_INT:
    case SETTING_INT_REAL:
    case SETTING_SEED:
    case SETTING_STACK:
    case SETTING_FIXED:
        snprintf(out, size, "%d", *(const int *)s->var);
        return;
    case SETTING_DOUBLE:
        snprintf(out, size, "%1.3f", *(const double *)s->var);
        return;
    // An angle is printed as stored, in radians: deltaphi's start of 15 degrees reads 0.262.
    case SETTING_FLOAT:
    case SETTING_ANGLE:
        snprintf(out, size, "%1.3f", *(const float *)s->var);
        return;
    case SETTING_BOOL:
        snprintf(out, size, "%s", *(const int *)s->var ? "TRUE" : "FALSE");
        return;
    case SETTING_TEXT:
        snprintf(out, size, "%s", (const char *)s->var);
        return;
    case SETTING_CHOICE:
        // Looks the word up backwards from the value. Where several words share a value the first
        // one is shown, so orbsmooth prints ON or OFF, never TRUE or FALSE.
        for (int i = 0; i < s->nchoices; i++)
            if (s->choices[i].value == *(const int *)s->var) {
                snprintf(out, size, "%s", s->choices[i].word);
                return;
            }
        break;
    }
    // Reached when a choice variable holds a value that none of its words has; out still becomes a
    // valid, empty string.
    snprintf(out, size, "%s", "");
}

void setting_show_line(const Setting *s, char *out, size_t size)
{
    char label[32], value[512];
    snprintf(label, sizeof label, "%s:", s->name);
    setting_value_text(s, value, sizeof value);
    // The label takes 11 columns, the mark and a space two more, so the seed lines up with the
    // other values at column 13.
    if (s->kind == SETTING_SEED)   // "*": the next generator uses this seed, not the clock
        snprintf(out, size, "%-11s%s %s", label, seed_from_clock ? " " : "*", value);
    else
        snprintf(out, size, "%-13s%s", label, value);
}

void settings_start()
{
    for (int i = 0; i < settings_count; i++) {
        const Setting *s = &settings_table[i];
        switch (s->kind) {
        case SETTING_STACK:   // the stack is made at start with its own call
        case SETTING_FIXED:
            break;
        case SETTING_TEXT:
            strcpy((char *)s->var, s->start_text);
            break;
        // The stored number is only a placeholder for the listing while the flag is 1; apply_seed
        // clears the flag.
        case SETTING_SEED:
            seed = (int)s->start;
            seed_from_clock = 1;
            break;
        // The row gives degrees but the variable holds radians, so the start value needs the same
        // conversion as typed text.
        case SETTING_ANGLE:
            store_number(s, to_radians(s->start));
            break;
        // Covers plain numbers, flags and choices. No limit is checked here, so a row's start
        // value must itself lie within its limits.
        default:
            store_number(s, s->start);
            break;
        }
    }
}
