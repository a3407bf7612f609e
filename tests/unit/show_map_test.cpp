// Where the picture of a heightfield lies in its target, how pixels and
// heightfield points map onto each other, and the grey levels drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/hf.h"
#include "engine/show_map.h"

namespace {

// Feeds small hand-filled fields to the placement, mapping and drawing functions and compares the
// results with numbers that can be worked out on paper. The mapping and drawing calls take the
// target, not the picture rectangle, so the tests pass the same field, target and square flag to
// each call they compare. Field owns the samples and frees them at the end of its scope, while
// Canvas supplies the pixel rows to draw into.
struct Field {
    HF hf;
    Field(int w, int h, int cplx = 0)
    {
        hf.data = nullptr;
        EXPECT_EQ(cplx ? hf_new_complex(&hf, w, h, "t") : hf_new(&hf, w, h, "t"), 0);
    }
    ~Field() { hf_free(&hf); }
    float &at(int c, int r, int plane = 0)
    {
        // Samples are row-major, with the imaginary plane right behind the real one: in a 300 x
        // 300 field, at(150, 150, 1) is index 90000 + 45000 + 150 = 135150.
        return hf.data[(size_t)plane * hf.xsize * hf.ysize + (size_t)r * hf.xsize + c];
    }
};

Pic_rect R(int x0, int y0, int x1, int y1) { return Pic_rect{x0, y0, x1, y1}; }

::testing::AssertionResult same(Pic_rect a, Pic_rect b)
{
    if (a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x0 << ", " << a.y0 << ") - (" << a.x1 << ", "
                                         << a.y1 << ")";
}

TEST(PictureRect, RealKeepsTheBottomOrRightOfTheCentredSquare)
{
    // A 256 x 128 field in a 600 pixel square needs 600 * 128 / 256 = 300 rows, placed at the
    // bottom; 100 x 200 in 360 needs 180 columns, placed at the right.
    Field wide(256, 128), tall(100, 200);
    EXPECT_TRUE(same(picture_rect(&wide.hf, R(0, 0, 600, 600), 0), R(0, 300, 600, 600)));
    EXPECT_TRUE(same(picture_rect(&wide.hf, R(0, 0, 600, 600), 1), R(0, 0, 600, 600)));
    EXPECT_TRUE(same(single_target(600, 600, 0.5f), R(150, 150, 450, 450)));
    EXPECT_TRUE(same(picture_rect(&wide.hf, R(150, 150, 450, 450), 0), R(150, 300, 450, 450)));
    EXPECT_TRUE(same(picture_rect(&tall.hf, R(0, 0, 360, 360), 0), R(180, 0, 360, 360)));
    // a wider target: the square in its middle
    EXPECT_TRUE(same(picture_rect(&tall.hf, R(0, 0, 1024, 768), 1), R(128, 0, 896, 768)));
}

TEST(PictureRect, ComplexIsABandAcrossTheMiddle)
{
    // Each plane gets half the width, 300 pixels, so 64 x 64 gives a band 300 high. 128 x 64
    // halves that height; 32 x 64 narrows each half to 150, leaving 300 pixels at the right.
    Field c(64, 64, 1), cw(128, 64, 1), ct(32, 64, 1);
    EXPECT_TRUE(same(picture_rect(&c.hf, R(0, 0, 600, 600), 0), R(0, 150, 600, 450)));
    EXPECT_TRUE(same(picture_rect(&cw.hf, R(0, 0, 600, 600), 0), R(0, 300, 600, 450)));
    EXPECT_TRUE(same(picture_rect(&ct.hf, R(0, 0, 600, 600), 0), R(300, 150, 600, 450)));
    EXPECT_TRUE(same(picture_rect(&ct.hf, R(0, 0, 600, 600), 1), R(0, 150, 600, 450)));
}

TEST(PointMapping, TheNumbersOfAFullSizePicture)
{
    Field f(300, 300);
    f.at(150, 75) = 0.25f;
    f.at(150, 150) = 0.75f;
    // There are two pixels per sample, so pixel (300, 150) is column 150, row 75. z falls from 1
    // at the top edge, hence 1 - 2 * 150 / 600 = 0.5.
    Hf_point p = show_screen_to_hf(&f.hf, R(0, 0, 600, 600), 0, 300, 150);
    EXPECT_EQ(p.column, 150);
    EXPECT_EQ(p.row, 75);
    EXPECT_DOUBLE_EQ(p.x, 0.0);
    EXPECT_DOUBLE_EQ(p.z, 0.5);
    EXPECT_TRUE(p.has_sample);
    EXPECT_FLOAT_EQ(p.height, 0.25f);
    p = show_screen_to_hf(&f.hf, R(0, 0, 600, 600), 0, 300, 300);
    EXPECT_FLOAT_EQ(p.height, 0.75f);
    // off the picture of a half-size show: no sample, x and z still linear
    p = show_screen_to_hf(&f.hf, single_target(600, 600, 0.5f), 0, 100, 300);
    EXPECT_FALSE(p.has_sample);
    EXPECT_EQ(p.height, 0.0);
    // The picture starts at x = 150 and is 300 wide, so pixel 100 lies 50 pixels outside, at 150
    // pixels per unit of x.
    EXPECT_NEAR(p.x, -1.0 - 50.0 / 150.0, 1e-12);
}

TEST(PointMapping, ComplexHalvesShareTheirColumns)
{
    Field f(300, 300, 1);
    f.at(150, 150, 0) = 0.5f;
    f.at(150, 150, 1) = -2.0f;
    f.at(0, 150, 1) = 3.0f;
    // The imaginary half starts at pixel 300, so 450 is 150 pixels into it. The real height is
    // expected too, although the pixel lies in the other half.
    Hf_point p = show_screen_to_hf(&f.hf, R(0, 0, 600, 600), 0, 450, 300);
    EXPECT_EQ(p.column, 150);
    EXPECT_EQ(p.row, 150);
    EXPECT_DOUBLE_EQ(p.x, 0.0);
    EXPECT_DOUBLE_EQ(p.z, 0.0);
    EXPECT_FLOAT_EQ(p.height, 0.5f);
    EXPECT_FLOAT_EQ(p.imag, -2.0f);
    Hf_point q = show_screen_to_hf(&f.hf, R(0, 0, 600, 600), 0, 150, 300);
    EXPECT_EQ(q.column, 150);
    // the first column of the imaginary half is column 0
    p = show_screen_to_hf(&f.hf, R(0, 0, 600, 600), 0, 300, 300);
    EXPECT_EQ(p.column, 0);
    EXPECT_TRUE(p.has_sample);
    EXPECT_FLOAT_EQ(p.imag, 3.0f);
    // above the band there is no sample
    EXPECT_FALSE(show_screen_to_hf(&f.hf, R(0, 0, 600, 600), 0, 300, 100).has_sample);
}

// The ground point of a pixel maps back onto that pixel, in every screen
// mode's view area, full and half size, square and not, real and complex.
TEST(PointMapping, PixelsSurviveTheRoundTrip)
{
    Field r1(300, 300), r2(256, 128), r3(50, 200), c1(64, 64, 1), c2(128, 32, 1);
    for (HF *hf : {&r1.hf, &r2.hf, &r3.hf, &c1.hf, &c2.hf})
        for (int area : {360, 450, 600})
            for (float zoom : {1.0f, 0.5f})
                for (int square : {0, 1}) {
                    const Pic_rect t = single_target(area, area, zoom);
                    const Pic_rect pic = picture_rect(hf, t, square);
                    // For a complex field only the real half is scanned, because sx and sy name a
                    // pixel there; its twin in the imaginary half comes back in sx2 and sy2.
                    const int half = hf->complex ? (pic.x1 - pic.x0) / 2 : pic.x1 - pic.x0;
                    int bad = 0;
                    for (int py = pic.y0; py < pic.y1; py += 7)
                        for (int px = pic.x0; px < pic.x0 + half; px += 5) {
                            Hf_point p = show_screen_to_hf(hf, t, square, px, py);
                            int sx, sy, sx2 = -1, sy2 = -1;
                            ASSERT_EQ(show_hf_to_screen(hf, t, square, p.x, p.z, &sx, &sy, &sx2, &sy2), 0);
                            // one pixel of slack for the rounding of the divisions
                            bad += std::abs(sx - px) > 1 || std::abs(sy - py) > 1 || !p.has_sample;
                            if (hf->complex)
                                bad += sx2 != sx + (pic.x1 - pic.x0) / 2 || sy2 != sy;
                        }
                    EXPECT_EQ(bad, 0) << hf->xsize << "x" << hf->ysize << (hf->complex ? " complex" : "")
                                      << " area " << area << " zoom " << zoom << " square " << square;
                }
}

TEST(PointMapping, ABandLessThanAPixelHighIsNoPicture)
{
    // Each half is 300 pixels wide, so the band would be 300 * 1 / 1000 = 0.3 pixels high, which
    // leaves no rows.
    Field f(1000, 1, 1);
    const Pic_rect t = R(0, 0, 600, 600);
    Pic_rect pic = picture_rect(&f.hf, t, 0);
    EXPECT_EQ(pic.y1 - pic.y0, 0);
    Hf_point p = show_screen_to_hf(&f.hf, t, 0, 300, 450);
    EXPECT_FALSE(p.has_sample);
    EXPECT_EQ(p.x, 0.0);
    int sx = -7, sy = -7, sx2 = -7, sy2 = -7;
    EXPECT_EQ(show_hf_to_screen(&f.hf, t, 0, 0.0, 0.0, &sx, &sy, &sx2, &sy2), 1);
    EXPECT_EQ(sx, -7);
    HF none = {nullptr, 0, 0, 0.0f, 0.0f, 0, ""};
    EXPECT_FALSE(show_screen_to_hf(&none, t, 0, 1, 1).has_sample);
}

// ---- grey levels

struct Canvas {
    int w, h;
    std::vector<unsigned char> pix;
    std::vector<unsigned char *> rows;
    // Pixels start at 7, a grey that no drawn sample here produces, so untouched pixels can be
    // told apart. rows points into pix, so a copied Canvas would still draw into the original.
    Canvas(int w_, int h_) : w(w_), h(h_), pix((size_t)w_ * h_, 7), rows(h_)
    {
        for (int y = 0; y < h; y++)
            rows[y] = &pix[(size_t)y * w];
    }
    int at(int x, int y) const { return pix[(size_t)y * w + x]; }
};

TEST(GreyLevels, RangeMapsOnto0To255)
{
    Field f(2, 2);
    f.at(0, 0) = 0.0f;
    f.at(1, 0) = 1.0f / 3;
    f.at(0, 1) = 2.0f / 3;
    f.at(1, 1) = 1.0f;
    Canvas c(4, 4);
    // The test writes samples but not min or max, so these greys need a range taken from the data.
    // Each sample covers 2 x 2 pixels, and 1/3 of 255 is 85.
    ASSERT_EQ(draw_hf_rows(&f.hf, R(0, 0, 4, 4), 1, c.rows.data(), 4, 4), 0);
    EXPECT_EQ(c.at(0, 0), 0);
    EXPECT_EQ(c.at(1, 1), 0);
    EXPECT_EQ(c.at(2, 0), 85);
    EXPECT_EQ(c.at(3, 1), 85);
    EXPECT_EQ(c.at(0, 2), 170);
    EXPECT_EQ(c.at(3, 3), 255);
}

TEST(GreyLevels, NotANumberConstantAndNonFiniteRanges)
{
    Field f(2, 1);
    f.at(0, 0) = 0.5f;
    f.at(1, 0) = NAN;   // first sample decides the range: 0.5 .. 0.5
    Canvas c(2, 2);
    draw_hf_rows(&f.hf, R(0, 0, 2, 2), 1, c.rows.data(), 2, 2);
    EXPECT_EQ(c.at(0, 0), 128);
    f.at(0, 0) = 0.0f;
    f.at(1, 0) = INFINITY;
    // The range 0 to infinity gives no usable scale, so even the finite sample 0 is expected as
    // mid grey 128.
    draw_hf_rows(&f.hf, R(0, 0, 2, 2), 1, c.rows.data(), 2, 2);
    EXPECT_EQ(c.at(0, 1), 128);
    EXPECT_EQ(c.at(1, 1), 128);
    Grey_scale g = grey_scale(0.0, 1.0);
    EXPECT_EQ(grey_level(g, NAN), 0);
    EXPECT_EQ(grey_level(g, 2.0f), 255);
    EXPECT_EQ(grey_level(g, -1.0f), 0);
    EXPECT_EQ(grey_level(g, 0.999f), 254);
    EXPECT_EQ(grey_level(grey_scale(NAN, 1.0), 0.5f), 128);
}

TEST(GreyLevels, ComplexHalvesHaveTheirOwnRanges)
{
    Field f(2, 2, 1);
    f.at(1, 0, 0) = 1.0f;      // real plane 0 .. 1
    for (int k = 0; k < 4; k++)
        f.hf.data[4 + k] = 5.0f;   // imaginary plane constant
    Canvas c(8, 8);
    ASSERT_EQ(draw_hf_rows(&f.hf, R(0, 0, 8, 8), 1, c.rows.data(), 8, 8), 0);
    // band rows 2..5; real plane in x 0..3, imaginary in 4..7
    EXPECT_EQ(c.at(0, 1), 7);
    EXPECT_EQ(c.at(0, 2), 0);
    // Real sample (1, 0) covers x 2..3 and y 2..3, two pixels each way.
    EXPECT_EQ(c.at(2, 2), 255);
    EXPECT_EQ(c.at(3, 3), 255);
    EXPECT_EQ(c.at(1, 4), 0);
    for (int x = 4; x < 8; x++)
        EXPECT_EQ(c.at(x, 3), 128);
    EXPECT_EQ(c.at(5, 6), 7);
}

TEST(GreyLevels, TargetsPastTheCanvasAreClipped)
{
    Field f(3, 3);
    f.at(2, 2) = 1.0f;
    Canvas c(4, 4);
    // The target gives each sample 4 pixels and starts at -6. Canvas pixel 0 is 6 pixels in, so it
    // shows sample 6 / 4 = 1; pixel 3 is 9 in and shows sample 2, the bright one.
    ASSERT_EQ(draw_hf_rows(&f.hf, R(-6, -6, 6, 6), 1, c.rows.data(), 4, 4), 0);
    EXPECT_EQ(c.at(0, 0), 0);
    EXPECT_EQ(c.at(3, 3), 255);
    HF none = {nullptr, 0, 0, 0.0f, 0.0f, 0, ""};
    EXPECT_EQ(draw_hf_rows(&none, R(0, 0, 4, 4), 1, c.rows.data(), 4, 4), 1);
}

}  // namespace
