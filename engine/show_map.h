// Geometry and grey levels of the 2-D picture of a heightfield, apart from
// any screen: the rule that places a picture inside a target rectangle,
// the two mappings between picture pixels and heightfield points that the
// markers and the point picking use, and the grey-level drawing into rows
// of 8-bit pixels (the palette gives the grey levels their colours).
//
// Rectangles have exclusive right and bottom edges.  A complex heightfield
// is drawn as two pictures side by side in a band across the rectangle,
// the real plane on the left and the imaginary plane on the right.
// square: 1 stretches both axes over the square; 0 keeps the proportions.
#ifndef MOX_ENGINE_SHOW_MAP_H
#define MOX_ENGINE_SHOW_MAP_H

struct HF;

struct Pic_rect { int x0, y0, x1, y1; };

// The rectangle a picture of hf occupies inside target.
Pic_rect picture_rect(const HF *hf, Pic_rect target, int square);

// The target rectangle of a single picture in a w x h area at the given
// zoom (1 the whole area, 0.5 the middle half).
Pic_rect single_target(int w, int h, float zoom);

// A pixel of the picture as a heightfield point.  x and z are the ground
// position (x from -1 at the left, z from 1 at the top of the picture
// down); column and row the sample under the pixel; has_sample 0 when
// there is none (off the picture, or no picture at all), and then height
// and imag are 0.
struct Hf_point {
    double x, height, imag, z;
    double a, w;        // column and row coordinates before truncation
    int column, row;
    int has_sample;
};
Hf_point show_screen_to_hf(const HF *hf, Pic_rect target, int square, int px, int py);

// The pixel of the ground point (x, z); for a complex heightfield also the
// pixel on the imaginary half (sx2, sy2).  Returns 1 (nothing written)
// when hf has no samples or the picture is less than a pixel wide or high.
int show_hf_to_screen(const HF *hf, Pic_rect target, int square, double x, double z,
                      int *sx, int *sy, int *sx2, int *sy2);

// Grey level of a sample: 0..255 over the range lo..hi, 128 when the range
// is a single value or not finite, 0 for a sample that is not a number.
struct Grey_scale { double lo, scale; int constant; };
Grey_scale grey_scale(double lo, double hi);
inline int grey_level(const Grey_scale &g, float s)
{
    if (g.constant)
        return 128;
    double v = (s - g.lo) * g.scale;
    v = v > 0.0 ? v : 0.0;    // a NaN fails the test and gives 0
    v = v < 255.0 ? v : 255.0;
    return (int)v;
}

// Draws hf in grey levels into the picture rectangle of target on rows
// (h rows of w 8-bit pixels, rows[y][x]); pixels outside w x h are left
// out.  Returns 1 when hf has no samples (nothing drawn), else 0.
int draw_hf_rows(const HF *hf, Pic_rect target, int square, unsigned char **rows, int w, int h);

#endif
