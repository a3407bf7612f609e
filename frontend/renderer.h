// The landscape renderer: a heightfield drawn as flat-shaded triangles
// with the painter's method, far cells first, into any 8-bit bitmap.  The
// camera is set up by the 3-D view; the renderer walks the grid, projects
// each grid point once per line, colours the two triangles of each cell
// with one of the four shaders and draws them with the library's
// triangle, line and putpixel.
#ifndef MOX_FRONTEND_RENDERER_H
#define MOX_FRONTEND_RENDERER_H

#include <allegro.h>

enum { NCOLORS = 255 };

// What the 3-D view hands over for one drawing.
struct View_camera {
    MATRIX_f matrix;     // camera matrix (the projection globals go with it)
    float front[3];      // line of sight: decides the scan order
    double light[3];     // unit direction of the light
    float min, max;      // range of the heightfield, for HEIGHT
};

// The camera of a drawing of an xsize x ysize heightfield with range
// min .. max into a w x h target on a screen of screen_w x screen_h: the
// view parameters mapped onto the heightfield, the projection viewport
// (0, 0, w, h) and the library's camera matrix with the up vector
// (0, -1, 0) of the stored form.
void view_camera_setup(View_camera *cam, int xsize, int ysize, float min, float max, int w, int h,
                       int screen_w, int screen_h);

// Called after each line of the outer loop with the band of the bitmap
// that line changed (x0, y0 inclusive, x1, y1 exclusive; empty when
// x0 >= x1).  A nonzero answer stops the drawing.
typedef int (*Render_line_done)(void *ctx, int x0, int y0, int x1, int y1);

// Optional record of what a drawing did, for tests and the benchmark.
struct Render_log {
    // Triangles handed to triangle(): three corners and the colour.
    int (*tri)[7];
    int tri_count, tri_capacity;
    // Cells drawn or skipped, in walking order: X0, Z0, X1, Z1.
    double (*cell)[4];
    int cell_count, cell_capacity;
    int lines;           // outer lines walked
};
extern Render_log *render_log;

// Scan signs of the last drawing (+1 or -1 along x and z).
extern int scan_sign_x, scan_sign_z;

// Draws every cell of the samples (xsize x ysize, row by row) with the
// settings of the moment (nskip, nearok, sl-min, sl-scale, water, hscale,
// brightness, square_mode).  Returns 1 when the callback stopped it.
int render_hf(BITMAP *bmp, const View_camera *cam, const float *samples, int xsize, int ysize,
              int shader, int tiled, Render_line_done done, void *ctx);

// Colours of one cell's two triangles (A: P0 P1 P2, B: P0 P1 P3), from
// the cell's corners (X0, Z0), (X1, Z1) and heights h0 .. h3 as in
// render_hf; exposed for tests.
void shade_cell(int shader, const View_camera *cam, double X0, double Z0, double X1, double Z1,
                double h0, double h1, double h2, double h3, int *colour_a, int *colour_b);

#endif
