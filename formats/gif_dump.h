// View dumps as GIF files: palette indices of a screen area written with
// the palette they were shown in.
#ifndef MOX_FORMATS_GIF_DUMP_H
#define MOX_FORMATS_GIF_DUMP_H

// pixels: w x h indices, row after row; palette: 256 entries of 6-bit
// red, green and blue.  0 once the file is completely written, else 1
// after naming the file in a message.
int dump_gif(const unsigned char *pixels, int w, int h, const unsigned char (*palette)[3],
             const char *path);

#endif
