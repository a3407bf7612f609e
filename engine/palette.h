// The palette behind every picture: where its colours came from, the water
// level that splits entries 1 to 254 into a water ramp and a land ramp, and
// MAP palette files read from disk.  Everything works on display_palette
// (palette_store.h); the front end is told through the hooks to put the
// palette on the screen (palette_changed) and to show the level in its
// labels (palette_water).  Entries 0 and 255 are never touched here.
#ifndef MOX_ENGINE_PALETTE_H
#define MOX_ENGINE_PALETTE_H

#include <cstdio>

enum { PALETTE_DATAFILE = 0, PALETTE_MAP = 1 };
enum { WATER_START = 118 };

// 0: a palette of the resource datafile (the level rebuilds two ramps),
// 1: a MAP file (the level rotates entries 1 to 254).
extern int palette_mode;
// Entries 1, 118, 119 and 254 of the palette as it was loaded: the end
// points of the two ramps (6-bit components).
extern unsigned char ref_colours[4][3];
// The texts of the two water labels: the level and the level / 255.
extern char water_labels[2][10];

// Puts a freshly loaded palette in place: display_palette = pal, the level
// back to 118, the reference colours taken from it, then the ramps (mode 0)
// or the rotation (mode 1) for that level.
void palette_take(const unsigned char pal[256][3], int mode);

// The palette state the workbench starts in, without a screen: the grey
// palette of the datafile taken as above, so that entries 1 to 254 are its
// two ramps at level 118.  Programs without the workbench call it at start.
void palette_start_grey();

// Moves the water level.  Mode 0 rebuilds entries 1 to 254 as two ramps and
// ignores a level outside 0..255; mode 1 rotates entries 1 to 254 by the
// change of level and takes any level.  Sets `water` and the labels.
int palette_water(int level, int mode);

// The colours of entries 1 to 254 from a MAP file (a title line, then one
// "red green blue" line per entry in 0..255; components are divided by 4
// and clamped to 63).  Entries 0 and 255 of pal are left alone.  Returns 0,
// or 1 when the file ends early or a line holds fewer than three numbers;
// pal is then unchanged.
int map_palette_read(FILE *f, unsigned char pal[256][3]);

// The command "getpalette": reads a MAP file into the palette in use.
int getpalette(const char *path);

// The level of a slider position 0..100, and back.
int water_from_slider(int position);
int slider_from_water(int level);

#endif
