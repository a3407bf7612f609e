// Palette state, the water level and MAP palette files.
#include "engine/palette.h"

#include <cstring>

#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/palette_store.h"
#include "engine/settings.h"

int palette_mode = PALETTE_DATAFILE;
// Until a palette is taken: those of the grey start-up palette.
unsigned char ref_colours[4][3] = {{0, 0, 0}, {29, 29, 29}, {29, 29, 29}, {63, 63, 63}};
char water_labels[2][10] = {"118", "0.46"};

static const int ref_entries[4] = {1, 118, 119, 254};

// The level the palette on display was built for.  "set water" stores the
// new level in `water` before it calls palette_water, so the change of
// level is taken from here.
static int built_level = WATER_START;

static void take_ref_colours()
{
    for (int k = 0; k < 4; k++)
        memcpy(ref_colours[k], display_palette[ref_entries[k]], 3);
}

static void write_labels(int level)
{
    // snprintf keeps a level of any size within the labels.
    snprintf(water_labels[0], sizeof water_labels[0], "%d", level);
    snprintf(water_labels[1], sizeof water_labels[1], "%0.2f", level / 255.0);
}

// The two ramps of a datafile palette for a level in 0..255: entries 1 to
// the level run from reference colour 1 to 118 (the entry at the level gets
// colour 118 exactly), the entries above it from 119 to 254.
static void build_ramps(int level)
{
    const int low_end = level < 254 ? level : 254;
    for (int i = 1; i <= low_end; i++)
        for (int c = 0; c < 3; c++) {
            const double a = ref_colours[0][c], b = ref_colours[1][c];
            display_palette[i][c] = (unsigned char)to_int_trunc(a + (b - a) * i / level);
        }
    for (int i = level + 1; i <= 254; i++)
        for (int c = 0; c < 3; c++) {
            const double a = ref_colours[2][c], b = ref_colours[3][c];
            display_palette[i][c] =
                (unsigned char)to_int_trunc(a + (b - a) * (i - level) / (254 - level));
        }
}

// Entry i of a MAP palette takes the colour that entry ((i + d - 1) mod 254)
// + 1 had.  The change of level is taken in 64 bits: levels are any ints.
static void rotate_entries(long long d)
{
    unsigned char old[254][3];
    memcpy(old, display_palette[1], sizeof old);
    const long long shift = ((d % 254) + 254) % 254;
    for (int i = 1; i <= 254; i++)
        memcpy(display_palette[i], old[(i - 1 + shift) % 254], 3);
}

int palette_water(int level, int mode)
{
    if (mode == PALETTE_DATAFILE) {
        if (level < 0 || level > 255) {
            water = built_level;
            return 0;
        }
        build_ramps(level);
        hooks.palette_changed();
    } else if (level != built_level) {
        rotate_entries((long long)level - built_level);
        hooks.palette_changed();
    }
    water = built_level = level;
    write_labels(level);
    hooks.palette_water(level);
    return 0;
}

void palette_take(const unsigned char pal[256][3], int mode)
{
    memcpy(display_palette, pal, sizeof display_palette);
    palette_mode = mode;
    water = built_level = WATER_START;
    take_ref_colours();
    // A datafile palette is rebuilt (and shown) by the ramps at once; a MAP
    // palette at the level it starts from stays as read.
    if (mode == PALETTE_MAP)
        hooks.palette_changed();
    palette_water(WATER_START, mode);
}

void palette_start_grey()
{
    unsigned char grey[256][3];
    grey_palette(grey);
    palette_take(grey, PALETTE_DATAFILE);
}

// ---- MAP files

enum { MAP_LINE_MAX = 118 };

// The next number of a colour line from *p: skips to a digit, reads the
// digits (saturating far above 255), leaves *p behind them.  -1 when the
// line holds no further digit.
static int next_number(const char **p)
{
    const char *s = *p;
    while (*s && !(*s >= '0' && *s <= '9'))
        s++;
    if (!*s)
        return -1;
    int v = 0;
    while (*s >= '0' && *s <= '9') {
        if (v < 100000)
            v = v * 10 + (*s - '0');
        s++;
    }
    *p = s;
    return v;
}

int map_palette_read(FILE *f, unsigned char pal[256][3])
{
    // Lines are taken at most MAP_LINE_MAX characters at a time; the rest
    // of a longer line counts as the next line.
    char line[MAP_LINE_MAX + 1];
    if (!fgets(line, sizeof line, f))
        return 1;
    unsigned char got[254][3];
    for (int e = 0; e < 254; e++) {
        if (!fgets(line, sizeof line, f))
            return 1;
        const char *p = line;
        for (int c = 0; c < 3; c++) {
            int v = next_number(&p);
            if (v < 0)
                return 1;
            v /= 4;
            got[e][c] = (unsigned char)(v > 63 ? 63 : v);
        }
    }
    memcpy(pal[1], got, sizeof got);
    return 0;
}

int getpalette(const char *path)
{
    FILE *f = fopen(path, "r");
    if (!f) {
        msg_printf("Unable to open %s\n", path);
        return 1;
    }
    unsigned char pal[256][3];
    memcpy(pal, display_palette, sizeof pal);
    const int bad = map_palette_read(f, pal);
    fclose(f);
    if (bad) {
        msg_printf("Map file error\n");
        return 1;
    }
    palette_take(pal, PALETTE_MAP);
    return 0;
}

int water_from_slider(int position)
{
    return to_int_trunc(0.0 + (255.0 - 0.0) * position / 100.0);
}

int slider_from_water(int level)
{
    const int p = to_int_trunc((level - 0.0) * 100.0 / (255.0 - 0.0));
    return p < 0 ? 0 : p > 100 ? 100 : p;
}
