// What the pictures of the HF view area share: what the area shows now,
// whether the heightfield has changed since it was drawn, the square or
// rectangular mode, the zoom and size of the last 2-D picture, where the
// current drawing goes, and the "L" and "E" markers of the 2-D picture.
// Plain storage; the 3-D view, the 2-D picture, the histogram, the point
// picking and the scene export read and write it.
#ifndef MOX_ENGINE_VIEW_STATE_H
#define MOX_ENGINE_VIEW_STATE_H

struct BITMAP;   // the front end's bitmap; the engine only passes it on

enum {
    VIEW_NOTHING = 0,
    VIEW_HISTOGRAM = 1,
    VIEW_3D = 2,
    VIEW_PICTURE = 3,
    VIEW_FOUR_UP = 4
};

extern int view_kind;         // what the HF view area shows (VIEW_*)
extern int hf_changed;        // X changed since the last picture in the area
extern int square_mode;       // 1: each axis over the whole range ("Show as Square")
extern float show_zoom;       // fraction of the area a single 2-D picture uses
extern int full_screen;       // the current drawing covers the whole screen
extern BITMAP *view_target;   // where the current drawing goes
extern int show_w, show_h;    // size of the area of the last 2-D picture

// A marker letter on the 2-D picture: its top-left position in the HF
// view area and the pixels it covers.
struct View_marker {
    int x, y;
    BITMAP *under;
};
extern View_marker l_marker;  // "L", the look-at point
extern View_marker e_marker;  // "E", the eye

// Start values; the picture size becomes the view area's (w x h).
void view_state_reset(int w, int h);

#endif
