// The display palette as last set on the screen.
#include "engine/palette_store.h"

unsigned char display_palette[256][3];

void grey_palette(unsigned char pal[256][3])
{
    for (int i = 0; i < 256; i++)
        pal[i][0] = pal[i][1] = pal[i][2] = (unsigned char)(i / 4);
}

static struct Palette_init { Palette_init() { grey_palette(display_palette); } } palette_init;
