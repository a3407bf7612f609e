// The pictures of the HF view area drawn onto a bitmap: the grey-level
// picture of one heightfield with its "L" and "E" markers and name, the
// four-up layout of the top of the stack, and the histogram.  Nothing here
// knows the main dialog; the caller chooses the bitmap (a memory canvas,
// blitted to the screen once) and keeps the markers' save-unders.
#ifndef MOX_FRONTEND_SHOW_PICTURE_H
#define MOX_FRONTEND_SHOW_PICTURE_H

#include <allegro.h>

#include "engine/hf.h"
#include "engine/show_map.h"

// Draws hf into the picture rectangle of the target (x0, y0)-(x1, y1).
// 1 when hf has no samples (nothing drawn), else 0.
int draw_hf_image(BITMAP *bmp, const HF *hf, Pic_rect target, int square);

// What a single picture needs besides the heightfield.
struct Show_look {
    float zoom;         // fraction of the area the picture uses
    int square;         // square_mode
    int full_screen;    // labels of the four-up layout sit outside the square
    int labels;         // hflabels: draw the markers and the name
    double lookat_x, lookat_z, eye_x, eye_z;   // ground points of the markers
};

// Top-left corners of the "L" and "E" letters.  A point that has no place
// on the picture is put far outside the bitmap, where nothing is drawn.
struct Marker_places { int lx, ly, ex, ey; };

// The single picture of hf in a w x h area; returns where the letters go.
Marker_places show_single(BITMAP *bmp, const HF *hf, int w, int h, const Show_look &look);
// The letters, the name and, when a letter lies outside the area, the line
// from "E" to "L" (drawn after the caller has saved what they cover).
void show_labels(BITMAP *bmp, const HF *hf, int w, int h, const Marker_places &m, int labels);

// X, Y, Z and 4 in the four quadrants of the centred square of a w x h area.
void show_four_up(BITMAP *bmp, int w, int h, int square, int full_screen);

// One bar per bin across the bitmap, scaled so that maxcount fills its
// height, labelled with maxcount and the range lo .. hi.
void histogram_picture(BITMAP *bmp, const int *bins, int nbins, int maxcount, double lo, double hi);

#endif
