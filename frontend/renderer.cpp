// The landscape renderer.  The grid is walked along two axes, each a list
// of grid points made once per drawing: the outer axis gives the lines,
// the inner axis the cells of a line, both from the far end of the view to
// the near end so that nearer cells overdraw farther ones.  The points of
// one line are projected once and kept for the next line, so every grid
// point is transformed once per drawing; a cell with a point behind the
// near limit or off the float range is left out.
#include "frontend/renderer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/numconv.h"
#include "engine/settings.h"
#include "engine/view_params.h"
#include "engine/view_state.h"

Render_log *render_log;
int scan_sign_x = 1, scan_sign_z = 1;

namespace {

// Screen coordinates are held to this band before they become integers;
// the library clips anything beyond the bitmap.
const double guard = 16000.0;

struct Shade_context {
    int shader;
    double sx, sz;         // scan signs
    double hscale;
    double sl_min, sl_scale;
    // SLOPE by table: the colour steps up where the angle passes
    // sl-min + k / (255 sl-scale), that is where M / N falls below the
    // cotangent of that angle (k = 1 .. 255, non-increasing).
    int slope_by_table;
    double slope_cot[NCOLORS + 1];
    double brightness;
    double lx, ly, lz;     // light direction
    double min, max;
};

Shade_context shade_context(int shader, const View_camera *cam)
{
    Shade_context c;
    c.shader = shader;
    c.sx = scan_sign_x;
    c.sz = scan_sign_z;
    c.hscale = hscale;
    c.sl_min = sl_min;
    c.sl_scale = sl_scale;
    c.brightness = brightness;
    c.lx = cam->light[0];
    c.ly = cam->light[1];
    c.lz = cam->light[2];
    c.min = cam->min;
    c.max = cam->max;
    c.slope_by_table = shader == SHADE_SLOPE && sl_scale > 0.0 && std::isfinite(sl_scale) &&
                       std::isfinite(sl_min);
    c.slope_cot[0] = INFINITY;
    if (c.slope_by_table)
        for (int k = 1; k <= NCOLORS; k++) {
            double t = sl_min + k / (NCOLORS * sl_scale);
            c.slope_cot[k] = t <= 0.0 ? INFINITY : t >= M_PI ? -INFINITY : cos(t) / sin(t);
        }
    return c;
}

inline int colour_of(double v) { return clamp_to_int(v, 0.0, NCOLORS); }

inline double slope_angle(double n, double m) { return (n == 0.0 && m == 0.0) ? 0.0 : atan2(n, m); }

// trunc(255 (atan2(n, m) - sl-min) sl-scale), clamped: SLOPE's colour
// where the table of edge colours below cannot tell.
inline int slope_colour(const Shade_context &c, double n, double m)
{
    return colour_of(NCOLORS * (slope_angle(n, m) - c.sl_min) * c.sl_scale);
}

// LIGHT: the cosine of the face normal with the light, lifted to 0 .. 2
// and scaled.  The normals are formed along the walk and then turned back
// into the world's frame by the scan signs, so the shading of a face does
// not depend on where the camera looks from.
inline int lit(const Shade_context &c, double nx, double ny, double nz)
{
    double len = sqrt(nx * nx + ny * ny + nz * nz);
    double cosine = (nx * c.lx + ny * c.ly + nz * c.lz) / len;
    return colour_of((cosine + 1.0) * c.brightness * (NCOLORS / 2));
}

// The table's colour of an edge along x from height yl to yr over |dx|.
// SLOPE's M / N is (yr - yl) / |dx|, the same for both triangles that
// share the edge, so the walk works it out once per edge.  For N > 0 the
// angle falls as M / N grows: the colour is the number of thresholds at
// or above M / N, found by bisection of the table (entry 0 is +infinity,
// so eight fixed steps do).  -1 when the arc tangent must decide: near a
// threshold, or without a table.
inline int edge_colour(const Shade_context &c, double yl, double yr, double adx)
{
    double u = (yr - yl) / adx;
    if (!c.slope_by_table || !(u == u) || !(adx > 0.0))
        return -1;
    int lo = 0;
    for (int step = 128; step; step >>= 1)
        lo += c.slope_cot[lo + step] >= u ? step : 0;
    const double tol = 1e-9 * (1.0 + fabs(u));
    if ((lo >= 1 && c.slope_cot[lo] - u <= tol) || (lo < NCOLORS && u - c.slope_cot[lo + 1] <= tol))
        return -1;
    return lo;
}

inline void shade(const Shade_context &c, double X0, double Z0, double X1, double Z1, double h0,
                  double h1, double h2, double h3, int *fa, int *fb, int edge_a = -1,
                  int edge_b = -1)
{
    const double s = c.hscale, sx = c.sx, sz = c.sz;
    const double Y0 = s * h0, Y1 = s * h1, Y2 = s * h2, Y3 = s * h3;
    const double dx = X1 - X0, dz = Z1 - Z0;
    switch (c.shader) {
    case SHADE_WIRE:
        *fa = NCOLORS;
        *fb = 0;
        return;
    case SHADE_HEIGHT: {
        double mean = (h0 + h1 + h2 + h3) * 0.25;
        double v = c.max != c.min ? (mean - c.min) * NCOLORS / (c.max - c.min)
                                  : (mean - c.min) * NCOLORS;
        *fa = *fb = colour_of(v);
        return;
    }
    case SHADE_SLOPE: {
        double n = sx * sz * (Z0 - Z1) * dx;
        double ma = sz * dz * (Y0 - Y2), mb = sz * dz * (Y3 - Y1);
        *fa = edge_a >= 0 ? edge_a : slope_colour(c, n, ma);
        *fb = edge_b >= 0 ? edge_b : slope_colour(c, n, mb);
        return;
    }
    default: {
        double r = sx * sz * dx * dz;
        *fa = lit(c, sx * sz * (Z0 - Z1) * (Y0 - Y2), r, sz * sx * dx * (Y1 - Y2));
        *fb = lit(c, sx * -sz * (Z0 - Z1) * (Y1 - Y3), r, sz * sx * (X0 - X1) * (Y0 - Y3));
        return;
    }
    }
}

// One grid point of a line: the sample, the projected position as floats
// (for the degenerate test) and as clamped integers (for drawing).
struct Point {
    double h;
    float px, py;
    int ix, iy;
    int ok;
};

// The grid points along one axis in walking order.
struct Axis {
    int cells;       // points - 1
    double *coord;   // world x or z of each point
    int *data;       // column or row of the samples
};

inline int wrap_index(int i, int n) { return i >= 0 ? i % n : (n + i % n) % n; }

// Points from one end of the coordinate range lo .. hi to the other in
// steps of nskip (the last step takes the remainder).  Coordinate p lies
// at (p - half) / half; its data index is p, or hi - p when flip is set
// (rows: coordinate row hi is data row 0), wrapped into 0 .. n-1.
int axis_build(Axis *a, int lo, int hi, int from_lo, double half, int n, int flip, int nskip)
{
    int span = hi - lo;
    a->cells = span > 0 ? (int)(((long long)span + nskip - 1) / nskip) : 0;
    a->coord = static_cast<double *>(malloc(sizeof(double) * (a->cells + 1)));
    a->data = static_cast<int *>(malloc(sizeof(int) * (a->cells + 1)));
    if (!a->coord || !a->data)
        return 0;
    int dir = from_lo ? 1 : -1;
    int p = from_lo ? lo : hi;
    long long t = 0;
    for (int k = 0; k <= a->cells; k++) {
        a->coord[k] = (p - half) / half;
        a->data[k] = wrap_index(flip ? hi - p : p, n);
        int step = t + nskip < span ? nskip : (int)(span - t);
        t += nskip;
        p += dir * step;
    }
    return 1;
}

void axis_free(Axis *a)
{
    free(a->coord);
    free(a->data);
}

struct Drawing {
    BITMAP *bmp;
    int shader;
    int water;
    int bx0, by0, bx1, by1;   // band changed by the current line
};

inline void band_add(Drawing *d, const Point &p)
{
    if (p.ix < d->bx0)
        d->bx0 = p.ix;
    if (p.ix > d->bx1)
        d->bx1 = p.ix;
    if (p.iy < d->by0)
        d->by0 = p.iy;
    if (p.iy > d->by1)
        d->by1 = p.iy;
}

inline void edges(BITMAP *bmp, const Point &a, const Point &b, const Point &c, int colour)
{
    line(bmp, a.ix, a.iy, b.ix, b.iy, colour);
    line(bmp, b.ix, b.iy, c.ix, c.iy, colour);
    line(bmp, c.ix, c.iy, a.ix, a.iy, colour);
}

inline int same_spot(const Point &a, const Point &b) { return a.px == b.px && a.py == b.py; }

void draw_triangle(Drawing *d, const Point &a, const Point &b, const Point &c, int colour)
{
    band_add(d, a);
    band_add(d, b);
    band_add(d, c);
    if (same_spot(a, b) || same_spot(b, c) || same_spot(a, c)) {
        putpixel(d->bmp, a.ix, a.iy, colour);
        return;
    }
    int fill = d->shader == SHADE_WIRE ? 0 : colour;
    triangle(d->bmp, a.ix, a.iy, b.ix, b.iy, c.ix, c.iy, fill);
    if (render_log && render_log->tri_count < render_log->tri_capacity) {
        int *r = render_log->tri[render_log->tri_count++];
        r[0] = a.ix, r[1] = a.iy, r[2] = b.ix, r[3] = b.iy, r[4] = c.ix, r[5] = c.iy, r[6] = fill;
    }
    if (d->shader == SHADE_WIRE)
        edges(d->bmp, a, b, c, NCOLORS);
    else if (d->shader == SHADE_HEIGHT && (colour == 0 || colour == NCOLORS))
        edges(d->bmp, a, b, c, colour < d->water ? 1 : 254);
}

void project(const MATRIX_f *m, double X, double Z, double h, double s, float nearok, Point *p)
{
    float xo, yo, zo;
    apply_matrix_f(m, (float)X, (float)(-s * h), (float)Z, &xo, &yo, &zo);
    p->h = h;
    p->ok = zo >= nearok;
    if (!p->ok)
        return;
    p->px = xo / zo * _persp_xscale_f + _persp_xoffset_f;
    p->py = yo / zo * _persp_yscale_f + _persp_yoffset_f;
    p->ok = std::isfinite(p->px) && std::isfinite(p->py);
    p->ix = clamp_to_int(p->px, -guard, guard);
    p->iy = clamp_to_int(p->py, -guard, guard);
}

void log_cell(double X0, double Z0, double X1, double Z1)
{
    if (render_log && render_log->cell_count < render_log->cell_capacity) {
        double *r = render_log->cell[render_log->cell_count++];
        r[0] = X0, r[1] = Z0, r[2] = X1, r[3] = Z1;
    }
}

}  // namespace

void view_camera_setup(View_camera *cam, int xsize, int ysize, float min, float max, int w, int h,
                       int screen_w, int screen_h)
{
    View_camera_points pts = view_camera_points(xsize, ysize, square_mode);
    cam->min = min;
    cam->max = max;
    for (int i = 0; i < 3; i++) {
        cam->front[i] = pts.front[i];
        cam->light[i] = pts.light[i];
    }
    set_projection_viewport(0, 0, w, h);
    float aspect = (float)w / (float)h * ((float)screen_h / (float)screen_w);
    // The camera's roll is always 0: the up vector stays (0, -1, 0).
    get_camera_matrix_f(&cam->matrix, pts.eye[0], pts.eye[1], pts.eye[2], pts.front[0],
                        pts.front[1], pts.front[2], 0.0f, -1.0f, 0.0f, fov, aspect);
}

void shade_cell(int shader, const View_camera *cam, double X0, double Z0, double X1, double Z1,
                double h0, double h1, double h2, double h3, int *colour_a, int *colour_b)
{
    Shade_context c = shade_context(shader, cam);
    double adx = fabs(X1 - X0), s = c.hscale;
    shade(c, X0, Z0, X1, Z1, h0, h1, h2, h3, colour_a, colour_b,
          edge_colour(c, s * h0, s * h2, adx), edge_colour(c, s * h3, s * h1, adx));
}

int render_hf(BITMAP *bmp, const View_camera *cam, const float *samples, int xsize, int ysize,
              int shader, int tiled, Render_line_done done, void *ctx)
{
    if (!samples || xsize < 1 || ysize < 1)
        return 0;
    scan_sign_z = cam->front[2] < 0.0f ? -1 : 1;
    scan_sign_x = cam->front[0] > 0.0f ? -1 : 1;
    const int step = nskip < 1 ? 1 : nskip;
    double hx, hz;
    if (square_mode) {
        hx = xsize / 2.0;
        hz = ysize / 2.0;
    } else {
        hx = hz = (xsize > ysize ? xsize : ysize) / 2.0;
    }
    // Tiled: the field and two copies behind it, and the same three copies
    // across at -2, -1 and 0 widths whichever way the camera looks.
    int zhi = tiled ? 3 * ysize - 1 : ysize - 1;
    int xlo = tiled ? -2 * xsize : 0, xhi = xsize - 1;

    Axis rows, cols;
    memset(&rows, 0, sizeof rows);
    memset(&cols, 0, sizeof cols);
    int stopped = 0;
    Point *rail_a = nullptr, *rail_b = nullptr;
    int *edges_a = nullptr, *edges_b = nullptr;   // SLOPE colours of the x edges
    if (axis_build(&rows, 0, zhi, scan_sign_z < 0, hz, ysize, 1, step) &&
        axis_build(&cols, xlo, xhi, scan_sign_x > 0, hx, xsize, 0, step)) {
        const int rows_outer = fabsf(cam->front[0]) < fabsf(cam->front[2]);
        const Axis &outer = rows_outer ? rows : cols;
        const Axis &inner = rows_outer ? cols : rows;
        const int npoints = inner.cells + 1;
        rail_a = static_cast<Point *>(malloc(sizeof(Point) * npoints));
        rail_b = static_cast<Point *>(malloc(sizeof(Point) * npoints));
        edges_a = static_cast<int *>(malloc(sizeof(int) * npoints));
        edges_b = static_cast<int *>(malloc(sizeof(int) * npoints));
        Shade_context sc = shade_context(shader, cam);
        Drawing d = {bmp, shader, water, 0, 0, 0, 0};
        const double s = hscale;
        const float near_limit = nearok;

        // The points of line k of the outer axis.
        auto fill_rail = [&](Point *rail, int k) {
            for (int i = 0; i < npoints; i++) {
                int r = rows_outer ? k : i, c = rows_outer ? i : k;
                double h = samples[(size_t)rows.data[r] * xsize + cols.data[c]];
                project(&cam->matrix, cols.coord[c], rows.coord[r], h, s, near_limit, &rail[i]);
            }
        };
        // SLOPE: with rows outer the x edges lie along each line's points
        // (edges[i] from point i to i+1); with columns outer they join the
        // two lines' points (edges[i] from rail_a[i] to rail_b[i]).
        const int slope_edges = sc.slope_by_table;
        auto along_rail = [&](const Point *rail, int *edges) {
            for (int i = 0; i < inner.cells; i++)
                edges[i] = edge_colour(sc, s * rail[i].h, s * rail[i + 1].h,
                                       fabs(cols.coord[i + 1] - cols.coord[i]));
        };
        auto across_rails = [&](int k) {
            double adx = fabs(cols.coord[k + 1] - cols.coord[k]);
            for (int i = 0; i < npoints; i++)
                edges_a[i] = edge_colour(sc, s * rail_a[i].h, s * rail_b[i].h, adx);
        };
        if (rail_a && rail_b && edges_a && edges_b && outer.cells > 0 && inner.cells > 0) {
            fill_rail(rail_a, 0);
            if (slope_edges && rows_outer)
                along_rail(rail_a, edges_a);
            for (int k = 0; k < outer.cells && !stopped; k++) {
                fill_rail(rail_b, k + 1);
                if (slope_edges)
                    rows_outer ? along_rail(rail_b, edges_b) : across_rails(k);
                d.bx0 = d.by0 = INT_MAX;
                d.bx1 = d.by1 = INT_MIN;
                for (int i = 0; i < inner.cells; i++) {
                    // Corners: P0 at (column j, row r), P1 at (j+1, r+1),
                    // P2 at (j+1, r), P3 at (j, r+1) in walking order.
                    const Point &p0 = rail_a[i];
                    const Point &p1 = rail_b[i + 1];
                    const Point &p2 = rows_outer ? rail_a[i + 1] : rail_b[i];
                    const Point &p3 = rows_outer ? rail_b[i] : rail_a[i + 1];
                    int r0 = rows_outer ? k : i, c0 = rows_outer ? i : k;
                    double X0 = cols.coord[c0], X1 = cols.coord[c0 + 1];
                    double Z0 = rows.coord[r0], Z1 = rows.coord[r0 + 1];
                    if (render_log)
                        log_cell(X0, Z0, X1, Z1);
                    if (!(p0.ok && p1.ok && p2.ok && p3.ok))
                        continue;
                    int fa, fb, ea = -1, eb = -1;
                    if (slope_edges) {
                        ea = edges_a[i];
                        eb = rows_outer ? edges_b[i] : edges_a[i + 1];
                    }
                    shade(sc, X0, Z0, X1, Z1, p0.h, p1.h, p2.h, p3.h, &fa, &fb, ea, eb);
                    draw_triangle(&d, p0, p1, p2, fa);
                    draw_triangle(&d, p0, p1, p3, fb);
                }
                Point *t = rail_a;
                rail_a = rail_b;
                rail_b = t;
                int *e = edges_a;
                edges_a = edges_b;
                edges_b = e;
                if (render_log)
                    render_log->lines++;
                if (done) {
                    int x0 = d.bx0 < 0 ? 0 : d.bx0, y0 = d.by0 < 0 ? 0 : d.by0;
                    int x1 = d.bx1 >= bmp->w ? bmp->w : d.bx1 + 1;
                    int y1 = d.by1 >= bmp->h ? bmp->h : d.by1 + 1;
                    stopped = done(ctx, x0, y0, x1, y1);
                }
            }
        }
    }
    free(rail_a);
    free(rail_b);
    free(edges_a);
    free(edges_b);
    axis_free(&rows);
    axis_free(&cols);
    return stopped;
}
