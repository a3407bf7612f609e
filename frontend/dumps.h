// View dumps: the HF view area or the whole screen saved to a picture
// file, GIF through the program's GIF writer, BMP, PCX and TGA through the
// library's bitmap saver.
#ifndef MOX_FRONTEND_DUMPS_H
#define MOX_FRONTEND_DUMPS_H

#include <allegro.h>

// Writes the rectangle (0, 0, w, h) of bmp; name null for the next
// numbered name.  With a label the outcome is told in an alert, without
// one in the message window.  0 when the file was written, 1 otherwise.
int dump_bitmap(BITMAP *bmp, int w, int h, const char *name, const char *label);
int dump_view();     // Ctrl+V and File / Dump View; D_O_K
int dump_screen();   // Ctrl+Z; D_O_K
int dump_cmd(const char *name);   // the command "dump"
void dumps_install();             // hooks "dump" to dump_cmd

#endif
