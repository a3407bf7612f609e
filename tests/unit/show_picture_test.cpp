// The 2-D pictures drawn on memory bitmaps without a display: grey levels,
// the "L" and "E" markers with their sight line and the name, the four-up
// layout on a short stack, and the histogram bars.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/settings.h"
#include "frontend/show_picture.h"

namespace {

struct Picture : ::testing::Test {
    BITMAP *bmp = nullptr;
    static void SetUpTestSuite()
    {
        static int up = 0;
        if (!up) {
            install_allegro(SYSTEM_NONE, &errno, atexit);
            up = 1;
        }
    }
    void SetUp() override
    {
        hooks_reset();
        settings_defaults();
        ASSERT_EQ(stack_init(4), 0);
        bmp = create_bitmap_ex(8, 600, 600);
        ASSERT_NE(bmp, nullptr);
        clear_to_color(bmp, 0);
    }
    void TearDown() override
    {
        destroy_bitmap(bmp);
        stack_init(4);
    }
    // A field whose columns rise (or fall) evenly from 0 to 1.
    static HF *push_ramp(int w, int h, const char *name, int falling = 0)
    {
        HF *x = stack_push();
        EXPECT_EQ(hf_new(x, w, h, name), 0);
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++)
                x->data[(size_t)r * w + c] = (float)(falling ? w - 1 - c : c) / (w - 1);
        hf_minmax_of(x);
        return x;
    }
    int count(int x0, int y0, int x1, int y1, int colour) const
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += getpixel(bmp, x, y) == colour;
        return n;
    }
    static Show_look look(float zoom, int square)
    {
        // the default view: look-at point in the middle, eye before the field
        return Show_look{zoom, square, 0, 1, 0.0, 0.0, 0.0, -3.2};
    }
};

TEST_F(Picture, RectangularRampKeepsTheBottomHalf)
{
    HF *x = push_ramp(256, 128, "ramp");
    Marker_places m = show_single(bmp, x, 600, 600, look(1.0f, 0));
    EXPECT_EQ(count(0, 0, 600, 300, 0), 600 * 300);   // nothing above the picture
    EXPECT_EQ(getpixel(bmp, 0, 300), 0);
    EXPECT_EQ(getpixel(bmp, 599, 599), 255);
    // column c of the screen shows sample trunc(c * 256 / 600)
    for (int c : {1, 150, 301, 450, 598}) {
        const int s = c * 256 / 600;
        EXPECT_EQ(getpixel(bmp, c, 400), (int)((float)s / 255 * 255.0)) << c;
    }
    // the look-at point in the picture's middle, the eye far below it
    EXPECT_EQ(m.lx, 300);
    EXPECT_EQ(m.ly, 450);
    EXPECT_EQ(m.ex, 300);
    EXPECT_GT(m.ey, 600);
}

TEST_F(Picture, MarkersSightLineAndName)
{
    HF *x = push_ramp(64, 64, "named", 1);
    Show_look lk = look(0.5f, 0);
    Marker_places m = show_single(bmp, x, 600, 600, lk);
    show_labels(bmp, x, 600, 600, m, 1);
    // "L" in colour 1 at the look-at point, top-left corner there
    EXPECT_GT(count(m.lx, m.ly, m.lx + 8, m.ly + 8, 1), 5);
    // the eye lies off the area: a line of colour 127 leads up to "L"
    EXPECT_EQ(m.ex, m.lx);
    EXPECT_GT(count(m.lx, m.ly + 20, m.lx + 1, 600, 127), 100);
    // the name in colour 0 at (2, 5): over the dark margin it is invisible,
    // so draw the full-size picture, whose left edge is bright
    clear_to_color(bmp, 0);
    m = show_single(bmp, x, 600, 600, look(1.0f, 1));
    show_labels(bmp, x, 600, 600, m, 1);
    EXPECT_GT(count(2, 5, 2 + 8 * 5, 13, 0), 20);
    EXPECT_EQ(count(2, 14, 42, 20, 0), 0);
    // with the labels off only the picture is there
    clear_to_color(bmp, 0);
    m = show_single(bmp, x, 600, 600, look(1.0f, 1));
    show_labels(bmp, x, 600, 600, m, 0);
    EXPECT_EQ(count(0, 0, 600, 600, 127) + count(0, 0, 600, 600, 1), 0);
    EXPECT_EQ(count(2, 5, 42, 13, 0), 0);
}

TEST_F(Picture, BothMarkersInsideDrawNoLine)
{
    HF *x = push_ramp(64, 64, "in");
    Show_look lk = look(1.0f, 1);
    lk.eye_z = 0.5;
    Marker_places m = show_single(bmp, x, 600, 600, lk);
    show_labels(bmp, x, 600, 600, m, 1);
    EXPECT_EQ(m.ey, 150);
    EXPECT_EQ(count(0, 0, 600, 600, 127), 0);
    EXPECT_GT(count(m.ex, m.ey, m.ex + 8, m.ey + 8, 1), 5);
}

TEST_F(Picture, FourUpOnTwoSlotsShowsEachFieldTwice)
{
    ASSERT_EQ(stack_init(2), 0);
    push_ramp(2, 2, "y");          // Y: 0 left, 1 right
    push_ramp(2, 2, "x", 1);       // X: 1 left, 0 right
    const int top = stack_top;
    show_four_up(bmp, 600, 600, 0, 0);
    // quadrant "X" (top left) and "Z" (bottom left) show X
    EXPECT_EQ(getpixel(bmp, 20, 100), 255);
    EXPECT_EQ(getpixel(bmp, 250, 100), 0);
    EXPECT_EQ(getpixel(bmp, 20, 400), 255);
    // "Y" (top right) and "4" (bottom right) show Y
    EXPECT_EQ(getpixel(bmp, 320, 100), 0);
    EXPECT_EQ(getpixel(bmp, 580, 100), 255);
    EXPECT_EQ(getpixel(bmp, 580, 400), 255);
    // labels in colour 0 over bright samples: "X" at (2, 5), "Y" and "4"
    // against the right edge of the square
    EXPECT_GT(count(2, 5, 10, 13, 0), 5);
    EXPECT_GT(count(600 - 10, 5, 600 - 2, 13, 0), 5);
    EXPECT_GT(count(600 - 10, 305, 600 - 2, 313, 0), 5);
    EXPECT_EQ(stack_top, top);
}

TEST_F(Picture, EmptySlotsAreSkipped)
{
    push_ramp(2, 2, "x");
    clear_to_color(bmp, 9);
    show_four_up(bmp, 600, 600, 0, 0);
    EXPECT_EQ(getpixel(bmp, 400, 100), 9);   // Y is empty
    EXPECT_EQ(getpixel(bmp, 250, 100), 255);
}

TEST_F(Picture, HistogramBarsFromTheBottom)
{
    BITMAP *small = create_bitmap_ex(8, 100, 100);
    const int bins[3] = {0, 5, 10};
    histogram_picture(small, bins, 3, 10, 0.25, 0.75);
    EXPECT_EQ(getpixel(small, 1, 49), 200);
    EXPECT_EQ(getpixel(small, 1, 50), 10);
    EXPECT_EQ(getpixel(small, 1, 99), 10);
    EXPECT_EQ(getpixel(small, 0, 99 - 8), 200);
    EXPECT_EQ(getpixel(small, 50, 50), 200);
    int ink = 0;
    for (int y = 92; y < 100; y++)
        for (int x = 60; x < 100; x++)
            ink += getpixel(small, x, y) == 0;
    EXPECT_GT(ink, 10);   // "0.75" at the right edge
    destroy_bitmap(small);
}

}  // namespace
