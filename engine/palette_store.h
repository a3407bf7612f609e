// The palette currently on the display, as the file writers need it: 256
// entries of red, green and blue in the display's 6-bit components
// (0..63).  It holds the grey palette (entry i is i/4, so 0 is black and
// 255 white) until palette_start_grey (palette.h) or the front end puts the
// start-up palette in place; whoever sets a palette on the screen copies it
// here, so a file written later shows the colours that were on the screen.
#ifndef MOX_ENGINE_PALETTE_STORE_H
#define MOX_ENGINE_PALETTE_STORE_H

extern unsigned char display_palette[256][3];

// The grey palette of the resource datafile: entry i is i/4.
void grey_palette(unsigned char pal[256][3]);

#endif
