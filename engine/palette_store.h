// The palette currently on the display, as the file writers need it: 256
// entries of red, green and blue in the display's 6-bit components
// (0..63).  It starts as the grey start-up palette (entry i is i/4, so 0 is
// black and 255 white); whoever sets a palette on the screen copies it
// here, so a file written later shows the colours that were on the screen.
#ifndef MOX_ENGINE_PALETTE_STORE_H
#define MOX_ENGINE_PALETTE_STORE_H

extern unsigned char display_palette[256][3];

// Puts the grey start-up palette back.
void display_palette_grey();

#endif
