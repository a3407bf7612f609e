// The display palette as last set on the screen.
#include "engine/palette_store.h"

unsigned char display_palette[256][3];

void display_palette_grey()
{
    for (int i = 0; i < 256; i++)
        display_palette[i][0] = display_palette[i][1] = display_palette[i][2] =
            (unsigned char)(i / 4);
}

static struct Palette_init { Palette_init() { display_palette_grey(); } } palette_init;
