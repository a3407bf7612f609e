// Geometric operators, resizing, basins and warps on small hand-made fields
// whose expected samples are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/arith.h"
#include "engine/basin.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/local_ops.h"
#include "engine/resize.h"
#include "engine/settings.h"
#include "engine/warps.h"

namespace {

std::string said;
int keys_waiting;

struct Engine3 : ::testing::Test {
    void SetUp() override
    {
        hooks_reset();
        hooks.msg_tap = [](const char *t) { said += t; };
        hooks.key_hit = []() { return keys_waiting; };
        keys_waiting = 0;
        said.clear();
        settings_defaults();
        tile_mode = TILE_OFF;
        ASSERT_EQ(stack_init(4), 0);
    }
    void TearDown() override { hooks_reset(); }
    // Pushes a field given row by row.
    void push(int w, int h, std::vector<float> v, const char *name = "f", int complex = 0)
    {
        HF *slot = stack_push();
        ASSERT_EQ(complex ? hf_new_complex(slot, w, h, name) : hf_new(slot, w, h, name), 0);
        ASSERT_EQ(v.size(), (size_t)w * h * (complex ? 2 : 1));
        memcpy(slot->data, v.data(), v.size() * sizeof(float));
        hf_minmax_of(slot);
    }
    // Samples 0, 1, 2, ... in row order.
    void push_ramp(int w, int h, const char *name = "f")
    {
        std::vector<float> v((size_t)w * h);
        for (size_t i = 0; i < v.size(); i++)
            v[i] = (float)i;
        push(w, h, v, name);
    }
    std::vector<float> x_samples()
    {
        HF *x = HF_X;
        return std::vector<float>(x->data, x->data + (size_t)x->xsize * x->ysize);
    }
    int filled()
    {
        int n = 0;
        for (int k = 0; k < stacksize; k++)
            n += stack_at(k)->data != nullptr;
        return n;
    }
};

typedef std::vector<float> V;

TEST_F(Engine3, RotateQuarterTurnsKeepTheRange)
{
    // 3 x 2:  0 1 2
    //         3 4 5
    struct { int angle, w, h; V want; } rows[] = {
        {90, 2, 3, {3, 0, 4, 1, 5, 2}},       // top row becomes the right column
        {180, 3, 2, {5, 4, 3, 2, 1, 0}},
        {270, 2, 3, {2, 5, 1, 4, 0, 3}},
    };
    for (auto &row : rows) {
        push_ramp(3, 2);
        HF_X->min = -7;   // carried over, not rescanned
        HF_X->max = 9;
        EXPECT_EQ(rotate(row.angle), 0);
        EXPECT_EQ(HF_X->xsize, row.w);
        EXPECT_EQ(HF_X->ysize, row.h);
        EXPECT_EQ(x_samples(), row.want) << row.angle;
        EXPECT_EQ(HF_X->min, -7);
        EXPECT_EQ(HF_X->max, 9);
        EXPECT_STREQ(HF_X->name, "f");
    }
    EXPECT_EQ(rotate(45), 1);
    EXPECT_EQ(said, "Error: rotate only supports 90, 180, or 270 degree rotations.\n");
    push(1, 1, {0, 0}, "c", 1);
    said.clear();
    EXPECT_EQ(rotate(90), 1);
    EXPECT_EQ(said, "rotate only works on real matrices\n");
}

TEST_F(Engine3, ReflectMirrorsAndRenames)
{
    push_ramp(3, 2);
    EXPECT_EQ(reflect('x'), 0);
    EXPECT_EQ(x_samples(), (V{2, 1, 0, 5, 4, 3}));
    EXPECT_STREQ(HF_X->name, "reflect");
    EXPECT_EQ(reflect('y'), 0);
    EXPECT_EQ(x_samples(), (V{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(reflect('z'), 1);
    EXPECT_EQ(said, "");
}

TEST_F(Engine3, ShiftMovesContentRightAndDown)
{
    push_ramp(3, 2);
    EXPECT_EQ(trans(1, 0), 0);   // content one column right
    EXPECT_EQ(x_samples(), (V{2, 0, 1, 5, 3, 4}));
    EXPECT_EQ(trans(-1, 1), 0);  // back left, and one row down
    EXPECT_EQ(x_samples(), (V{3, 4, 5, 0, 1, 2}));
    // Whole periods change nothing and allocate nothing.
    float *before = HF_X->data;
    EXPECT_EQ(trans(3, -2), 0);
    EXPECT_EQ(trans(0, 0), 0);
    EXPECT_EQ(trans(INT_MIN + 1, 0), 0);   // -2147483647 is 2 mod 3: one left
    EXPECT_NE(HF_X->data, before);
    EXPECT_EQ(x_samples(), (V{4, 5, 3, 1, 2, 0}));
    EXPECT_EQ(said, "");
}

TEST_F(Engine3, PeakMovesTheFirstHighestSample)
{
    // Highest value 9 twice; the first in row order (2, 0) is moved.
    push(4, 2, {1, 2, 9, 3, 4, 9, 5, 6});
    EXPECT_EQ(peak(0, 0), 0);
    EXPECT_EQ(x_samples(), (V{9, 3, 1, 2, 5, 6, 4, 9}));
    EXPECT_EQ(HF_X->min, 1);
    EXPECT_EQ(HF_X->max, 9);
    // Fractions are unbounded: 1.25 of 8 is column 10, that is column 2.
    std::vector<float> v(8, 0.0f);
    v[0] = 1;
    push(8, 1, v);
    EXPECT_EQ(peak(1.25, 0), 0);
    EXPECT_EQ(x_samples()[2], 1);
    EXPECT_EQ(peak(-0.25, 0), 0);   // -2 is column 6
    EXPECT_EQ(x_samples()[6], 1);
}

TEST_F(Engine3, TranslateFoldsFractionsWithoutLooping)
{
    push_ramp(4, 1);
    // (0, 0) lands at (0.5, 0): content two columns right.
    EXPECT_EQ(translate(0, 0, 0.5, 0), 0);
    EXPECT_EQ(x_samples(), (V{2, 3, 0, 1}));
    // 1.5 acts as 0.5, -0.25 as 0.75, exactly 1 stays 1 (index 4 = 0).
    EXPECT_EQ(translate(1.5, 0, -0.25, 0), 0);   // dx = 2 - 3 = -1
    EXPECT_EQ(x_samples(), (V{1, 2, 3, 0}));
    EXPECT_EQ(translate(1, 0, 0, 0), 0);         // dx = 4: no move
    EXPECT_EQ(x_samples(), (V{1, 2, 3, 0}));
    // Huge fractions end at once: the whole number 1e30 folds to 1.
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(translate(1e30, -1e30, 2.25, 0), 0);   // 1 and 0.25: dx = 4 - 1
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_EQ(x_samples(), (V{0, 1, 2, 3}));
    EXPECT_EQ(said, "");
    EXPECT_EQ(translate(NAN, 0, 0, 0), 1);
    EXPECT_EQ(translate(0, 0, INFINITY, 0), 1);
    EXPECT_EQ(said, "translate error: positions must be finite numbers.\n"
                    "translate error: positions must be finite numbers.\n");
    EXPECT_EQ(x_samples(), (V{0, 1, 2, 3}));
}

TEST_F(Engine3, BlockenAlwaysWraps)
{
    // 5 x 5, OFF: edge points still read the opposite edges.
    V v(25, 0.0f);
    v[0] = 5;
    push(5, 5, v);
    EXPECT_EQ(blocken(1), 0);
    V want(25, 0.0f);
    for (int r : {4, 0, 1})
        for (int c : {4, 0, 1})
            want[r * 5 + c] = 5;
    EXPECT_EQ(x_samples(), want);
    EXPECT_STREQ(HF_X->name, "blocken");
    push(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(blocken(0), 0);
    EXPECT_EQ(x_samples(), V(9, 1.0f));   // every 3 x 3 block of a 3 x 3 ring is all of it
}

TEST_F(Engine3, SlopeLimitingPasses)
{
    // 3 x 3 clamped, a spike of 4 in the middle of zeros.
    push(3, 3, {0, 0, 0, 0, 4, 0, 0, 0, 0});
    // Pass 1 (into scratch): centre g = sqrt(16 + 16) > 1 -> mean 0.  Right
    // neighbour (2,1): v - L = -4 -> g = 4 -> (4 + 0 + 0 + 0) / 4 = 1; same
    // for (1,2).  (0,1): L is itself, U 0: g 0; (1,0) likewise.  Corners 0.
    // Pass 2: (2,1) = 1 with L = 0, U = 0: g = sqrt(2) > 1 -> mean of
    // L 0, R itself 1, U 0, D 0 = 0.25; (1,2) likewise; (2,2): v 0, L 1,
    // U 1: g = sqrt(2) -> (1 + 0 + 1 + 0) / 4 = 0.5; centre: v 0, L 0, U 0.
    EXPECT_EQ(slope("lslope", 1.0, 1), 0);
    EXPECT_EQ(x_samples(), (V{0, 0, 0, 0, 0, 0.25f, 0, 0.25f, 0.5f}));
    EXPECT_EQ(said, "3.\n");
    said.clear();
    EXPECT_EQ(slope("lslope", 10.0, 5), 0);
    EXPECT_EQ(said, "0.\n");
    said.clear();
    EXPECT_EQ(slope("lslo", 10.0, 5), 0);
    EXPECT_EQ(slope("lcur", 10.0, 5), 0);
    EXPECT_EQ(slope("lsl", 1.0, 1), 1);
    EXPECT_EQ(said, "0.\n0.\nUnknown operation type lsl.\n");
    // A key waiting stops after the first pair.
    said.clear();
    keys_waiting = 1;
    push(3, 3, {0, 0, 0, 0, 4, 0, 0, 0, 0});
    EXPECT_EQ(slope("lcurve", 0.0, 100), 0);
    EXPECT_NE(said.find("interrupted.\n"), std::string::npos);
    EXPECT_EQ(said.find('.'), said.find("interrupted") - 1);   // one count only
}

TEST_F(Engine3, HalfDropsTheOddColumnAndRow)
{
    push_ramp(5, 3);
    EXPECT_EQ(half(), 0);
    EXPECT_EQ(HF_X->xsize, 2);
    EXPECT_EQ(HF_X->ysize, 1);
    // (0 + 1 + 5 + 6) / 4 and (2 + 3 + 7 + 8) / 4
    EXPECT_EQ(x_samples(), (V{3, 5}));
    EXPECT_EQ(said, "Diminishing to 2x1\n");
    push_ramp(1, 4);
    said.clear();
    EXPECT_EQ(half(), 1);
    EXPECT_EQ(HF_X->xsize, 1);
    EXPECT_NE(said, "");
}

TEST_F(Engine3, DoubleWithoutNoiseIsTheMeanRule)
{
    // a = b = 0: no noise.  2 x 2 clamped: a b / c d -> 3 x 3.
    const double a = 1, b = 2, c = 3, d = 4;
    push(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(h_double(0, 0), 0);
    EXPECT_EQ(said, "doubling to 3x3 cent1...edge1...edge2...\n");
    ASSERT_EQ(HF_X->xsize, 3);
    const double m = (a + b + c + d) / 4;                // centre
    const double e1l = (m + a + c + a) / 4;              // (0,1): right, left=self(a), below, above
    const double e1r = (b + m + d + b) / 4;              // (2,1): right=self(b)
    const double e2t = (b + a + m + a) / 4;              // (1,0): above=self(a)
    const double e2b = (d + c + c + m) / 4;              // (1,2): below=self(c)
    // Re-centre, in row order, on the diagonals (clamped).
    const double r00 = (m + e1l + e2t + a) / 4;
    const double r20 = (e1r + m + b + e2t) / 4;
    const double r02 = (e2b + c + m + e1l) / 4;
    const double r22 = (d + e2b + e1r + m) / 4;
    V want = {(float)r00, (float)e2t, (float)r20, (float)e1l, (float)m,
              (float)e1r, (float)r02, (float)e2b, (float)r22};
    V got = x_samples();
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(got[i], want[i], 1e-6) << i;

    // Tiling: 2w x 2h; a constant stays constant whatever the noise rule
    // (the spread of equal neighbours is 0).
    tile_mode = TILE_ON;
    push(4, 4, V(16, 0.5f));
    EXPECT_EQ(h_double(3.0, 0), 0);
    EXPECT_EQ(HF_X->xsize, 8);
    EXPECT_EQ(HF_X->ysize, 8);
    EXPECT_EQ(x_samples(), V(64, 0.5f));
}

TEST_F(Engine3, DoubleIsRepeatableUnderASeed)
{
    V base = {0.1f, 0.9f, 0.4f, 0.3f, 0.8f, 0.2f, 0.6f, 0.5f, 0.7f};
    push(3, 3, base);
    seed = 1234;
    seed_from_clock = 0;
    EXPECT_EQ(h_double(0.5, 1.0), 0);
    V first = x_samples();
    push(3, 3, base);
    seed = 1234;
    seed_from_clock = 0;
    EXPECT_EQ(h_double(0.5, 1.0), 0);
    EXPECT_EQ(x_samples(), first);
    // The noise did something: the centre is not the plain mean.
    EXPECT_NE(first[1 * 5 + 1], (float)((0.1 + 0.9 + 0.3 + 0.8) / 4));
}

TEST_F(Engine3, RescaleIdentityHalfwayAndPeriodic)
{
    push_ramp(3, 2);
    EXPECT_EQ(rescale(3, 2), 0);
    EXPECT_EQ(x_samples(), (V{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(rescale(6, 2), 0);
    // Halfway between neighbours; the last column between 2 and 0.
    EXPECT_EQ(x_samples(), (V{0, 0.5f, 1, 1.5f, 2, 1, 3, 3.5f, 4, 4.5f, 5, 4}));
    // Rows: 2 -> 4 blends row 0 with row 1, and the last with row 0.
    push(1, 2, {0, 8});
    EXPECT_EQ(rescale(1, 4), 0);
    EXPECT_EQ(x_samples(), (V{0, 4, 8, 4}));
    // A complex X keeps both planes.
    push(2, 1, {2, 4, 10, 20}, "c", 1);
    EXPECT_EQ(rescale(4, 1), 0);
    ASSERT_EQ(HF_X->complex, 1);
    EXPECT_EQ(V(HF_X->data, HF_X->data + 8), (V{2, 3, 4, 3, 10, 15, 20, 15}));
    EXPECT_EQ(HF_X->max, 4);
    EXPECT_EQ(rescale(0, 4), 1);
    EXPECT_EQ(HF_X->xsize, 4);
}

TEST_F(Engine3, ClipRefusalsAndEdges)
{
    push_ramp(4, 3);
    struct { int x0, y0, w, h; const char *msg; } bad[] = {
        {-1, 0, 2, 2, "clip: point falls outside of array.\n"},
        {-1, 0, -2, 2, "clip: point falls outside of array.\n"},
        {3, 0, 2, 1, "clip: point falls outside of array.\n"},
        {0, 0, 0, 2, "clip: specified rectangle has zero or negative area.\n"},
        {1, 1, 2, -1, "clip: specified rectangle has zero or negative area.\n"},
        {INT_MAX, 0, INT_MAX, 1, "clip: point falls outside of array.\n"},
        {1, 1, INT_MAX, INT_MAX, "clip: point falls outside of array.\n"},
    };
    for (auto &b : bad) {
        said.clear();
        EXPECT_EQ(clip(b.x0, b.y0, b.w, b.h), 1);
        EXPECT_EQ(said, b.msg);
    }
    EXPECT_EQ(HF_X->xsize, 4);
    EXPECT_EQ(clip(2, 1, 2, 2), 0);   // ends exactly at the right and bottom edge
    EXPECT_EQ(x_samples(), (V{6, 7, 10, 11}));
    EXPECT_STREQ(HF_X->name, "clip");
    EXPECT_EQ(HF_X->min, 6);
}

TEST_F(Engine3, JoinSizesAndStack)
{
    push(4, 2, V(8, 1.0f), "x");
    push(3, 5, V(15, 2.0f), "y");   // X is the 3 x 5; Y the 4 x 2
    EXPECT_EQ(join(1), 0);
    EXPECT_EQ(filled(), 1);
    ASSERT_EQ(HF_X->xsize, 7);
    ASSERT_EQ(HF_X->ysize, 5);
    EXPECT_STREQ(HF_X->name, "joinx");
    V s = x_samples();
    // X (2s) at the left, Y (1s) to its right in rows 0-1, zeros below Y.
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 7; c++)
            EXPECT_EQ(s[r * 7 + c], c < 3 ? 2 : (r < 2 ? 1 : 0)) << c << "," << r;
    push(2, 1, {5, 6});
    EXPECT_EQ(join(0), 0);
    EXPECT_EQ(HF_X->xsize, 7);
    EXPECT_EQ(HF_X->ysize, 6);
    EXPECT_EQ(x_samples()[0], 5);
    EXPECT_EQ(x_samples()[2], 0);
    EXPECT_EQ(x_samples()[7], 2);
    said.clear();
    EXPECT_EQ(join(1), 1);
    EXPECT_EQ(said, "join error: two heightfields are required\n");
    push(1, 1, {0, 0}, "c", 1);
    said.clear();
    EXPECT_EQ(join(1), 1);
    EXPECT_EQ(said, "join error: matrix complex.\n");
    ASSERT_EQ(stack_init(1), 0);
    said.clear();
    EXPECT_EQ(join(1), 1);
    EXPECT_EQ(said, "join error: need stacksize > 1\n");
}

TEST_F(Engine3, FillbasinPassesOnATinyBasin)
{
    // A pit of 0 in a 3 x 3 of 1s: the first pass raises it to the mean
    // of its neighbours (1); the second sees a flat field, where every
    // sample counts as a minimum and keeps its value.
    push(3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1});
    EXPECT_EQ(fillb(1), 0);
    EXPECT_EQ(x_samples(), V(9, 1.0f));
    EXPECT_EQ(said, "");
    EXPECT_EQ(HF_X->min, 1);
    EXPECT_EQ(fillb(3), 0);
    EXPECT_EQ(said, "9.9.9.\n");
    // A slope: only the lowest corner is a minimum, and it rises to the
    // mean of its clamped neighbours (itself three times).
    push(2, 2, {0, 4, 4, 8});
    said.clear();
    EXPECT_EQ(fillb(1), 0);
    // Pass 1: (0,0): (0+0+4+4+8+4+4+0)/8 = 3; others unchanged.
    // Pass 2 from {3,4,4,8}: (3*3 + 4*4 + 8)/8 = 33/8.
    EXPECT_EQ(x_samples(), (V{33.0f / 8, 4, 4, 8}));
    EXPECT_EQ(said, "");
    // A key stops after the first pair; the key is left waiting.
    keys_waiting = 1;
    said.clear();
    EXPECT_EQ(fillb(50), 0);
    EXPECT_EQ(said, "1.keyboard interrupt.\n");
    push(1, 1, {0, 0}, "c", 1);
    said.clear();
    EXPECT_EQ(fillb(1), 1);
    EXPECT_EQ(said, "fillb error: matrix is complex.\n");
}

// The map after the square root and the scaling to 0..1, from raw counts.
V scaled_counts(const V &raw)
{
    float top = 0;
    for (float v : raw)
        top = v > top ? v : top;
    V out;
    for (float v : raw)
        out.push_back((float)std::sqrt(v / top));
    return out;
}

void expect_near_all(const V &got, const V &want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_NEAR(got[i], want[i], tol) << "sample " << i;
}

TEST_F(Engine3, FlowmapOnASlopeToTheRight)
{
    // 5 x 4 falling to the right: every sample drains right, the last
    // column drains up.  Column 0 are sources (1); interior rows count
    // 1 + the left neighbour; border samples with inflow stay 0.
    V v;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 5; c++)
            v.push_back((float)-c);
    push(5, 4, v, "t");
    EXPECT_EQ(find_ua(), 0);
    EXPECT_EQ(said.substr(0, 2), ".\n");
    EXPECT_EQ(filled(), 2);
    EXPECT_STREQ(HF_X->name, "river");
    EXPECT_STREQ(HF_Y->name, "t");
    expect_near_all(x_samples(), scaled_counts({1, 0, 0, 0, 0,
                                                1, 2, 3, 4, 0,
                                                1, 2, 3, 4, 0,
                                                1, 0, 0, 0, 0}), 1e-6);
}

TEST_F(Engine3, FlowmapLeftwardNeedsAPassPerSample)
{
    // 30 x 3 rising to the right: the interior row completes one sample
    // per pass from the right, 28 passes and a last empty one: two dots.
    V v;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 30; c++)
            v.push_back((float)c);
    push(30, 3, v);
    EXPECT_EQ(find_ua(), 0);
    EXPECT_EQ(said.substr(0, 4), "...\n");
    V raw(90, 0.0f);
    raw[29] = raw[89] = 1;
    for (int c = 1; c < 30; c++)
        raw[30 + c] = (float)(30 - c);
    expect_near_all(x_samples(), scaled_counts(raw), 1e-6);
}

TEST_F(Engine3, FlowmapCycleAndFlatRules)
{
    // A pit in a flat 5 x 5: the pit and its upper-left neighbour drain
    // into each other and stay 0; the flat drains up-left.
    V v(25, 1.0f);
    v[12] = 0;
    push(5, 5, v);
    EXPECT_EQ(find_ua(), 0);
    expect_near_all(x_samples(), scaled_counts({1, 1, 1, 0, 1,
                                                1, 0, 1, 2, 1,
                                                1, 1, 0, 2, 1,
                                                0, 2, 2, 2, 1,
                                                1, 1, 1, 1, 1}), 1e-6);
    // 3 x 101 flat: the dot before row 100, then the one after marking.
    push(3, 101, V(303, 0.5f));
    said.clear();
    EXPECT_EQ(find_ua(), 0);
    EXPECT_EQ(said.substr(0, 3), "..\n");
}

TEST_F(Engine3, FlowmapWrapsDirectionsButNotInflow)
{
    // 4 x 3 tiling, each row 0 1 2 3.  The last column's steepest
    // neighbour is column 0 across the edge, which does not count as
    // inflow, so columns 2 and 3 are sources; clamped, column 3 would
    // drain into column 2 instead.
    tile_mode = TILE_ON;
    V v;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            v.push_back((float)c);
    push(4, 3, v);
    EXPECT_EQ(find_ua(), 0);
    expect_near_all(x_samples(), scaled_counts({0, 0, 1, 1,
                                                0, 2, 1, 1,
                                                0, 0, 1, 1}), 1e-6);
    tile_mode = TILE_OFF;
    push(4, 3, v);
    EXPECT_EQ(find_ua(), 0);
    expect_near_all(x_samples(), scaled_counts({0, 0, 0, 1,
                                                0, 3, 2, 1,
                                                0, 0, 0, 1}), 1e-6);
}

TEST_F(Engine3, FlowmapWorklistIsLinear)
{
    // A long leftward river on 1024 x 1024 would take about a thousand
    // full passes; the sweep must stay well under a second.
    const int n = 1024;
    V v((size_t)n * n);
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++)
            v[(size_t)r * n + c] = (float)c;
    push(n, n, v);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(find_ua(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // 1022 completion passes and a last empty one: 93 dots.
    // Ten dots while marking (rows 100, 201, ..., 1009), one after it.
    EXPECT_EQ(said.substr(0, 105), std::string(10 + 1 + 93, '.') + "\n");
}

// The flow map as the earlier sweep made it, with the wide working arrays
// it had (a byte each for the direction, the done flag and the inflow
// count, a 32-bit completion pass and a 32-bit work list per sample): the
// raw counts, before the square root and the scaling, and the number of
// passes.
struct Flow_reference {
    V raw;
    long passes;
};

Flow_reference flow_reference(const V &v, int w, int h, int wrap)
{
    static const int dx[9] = {0, -1, 0, 1, 1, 1, 0, -1, -1};
    static const int dy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
    auto opposite = [](int k) { return k ? ((k + 3) % 8) + 1 : 0; };
    auto index = [wrap](int i, int n) {
        if (wrap)
            return ((i % n) + n) % n;
        return i < 0 ? 0 : i >= n ? n - 1 : i;
    };
    const size_t n = (size_t)w * h;
    std::vector<uint8_t> dir(n), done(n), pending(n);
    std::vector<int32_t> pass(n);
    std::vector<uint32_t> queue(n);
    Flow_reference out = {V(n, 0.0f), 0};
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const double s0 = v[(size_t)r * w + c];
            float best = INFINITY;
            for (int k = 1; k <= 8; k++) {
                const float nb = v[(size_t)index(r + dy[k], h) * w + index(c + dx[k], w)];
                const float s = (k & 1) ? (float)((nb - s0) / 1.414) : (float)(nb - s0);
                if (s < best) {
                    best = s;
                    dir[(size_t)r * w + c] = (uint8_t)k;
                }
            }
        }
    size_t head = 0, tail = 0;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const size_t i = (size_t)r * w + c;
            int inflow = 0;
            for (int k = 1; k <= 8; k++) {
                const int nc = c + dx[k], nr = r + dy[k];
                if (nc >= 0 && nc < w && nr >= 0 && nr < h)
                    inflow += dir[(size_t)nr * w + nc] == opposite(k);
            }
            if (inflow == 0) {
                done[i] = 1;
                out.raw[i] = 1.0f;
                queue[tail++] = (uint32_t)i;
            } else {
                pending[i] = (uint8_t)inflow;
            }
        }
    for (int c = 0; c < w; c++)
        done[c] |= 2, done[(size_t)(h - 1) * w + c] |= 2;
    for (int r = 0; r < h; r++)
        done[(size_t)r * w] |= 2, done[(size_t)r * w + w - 1] |= 2;
    int32_t last_pass = 0;
    while (head < tail) {
        const size_t i = queue[head++];
        const int k = dir[i];
        const int c = (int)(i % w) + dx[k], r = (int)(i / w) + dy[k];
        if (!k || c < 0 || c >= w || r < 0 || r >= h)
            continue;
        const size_t d = (size_t)r * w + c;
        if (done[d])
            continue;
        const int32_t p = pass[i] == 0 ? 1 : (i < d ? pass[i] : pass[i] + 1);
        pass[d] = p > pass[d] ? p : pass[d];
        if (--pending[d])
            continue;
        double sum = 0;
        for (int j = 1; j <= 8; j++) {
            const size_t nb = (size_t)(r + dy[j]) * w + (c + dx[j]);
            if (dir[nb] == opposite(j))
                sum += out.raw[nb];
        }
        out.raw[d] = (float)(1 + sum);
        done[d] = 1;
        last_pass = pass[d] > last_pass ? pass[d] : last_pass;
        queue[tail++] = (uint32_t)d;
    }
    out.passes = (long)last_pass + 1;
    return out;
}

TEST_F(Engine3, FlowmapAsTheWideArraysMadeIt)
{
    // Fields whose values reach what the narrow working data must hold:
    // an inflow count of 8, completion passes and counts far beyond
    // 16 bits (a river of 69,998 samples along a row of 70,000, or up a
    // column; one that runs forward takes one pass), plateaus and cycles,
    // samples that are not numbers, fields without an interior; clamped
    // and wrapped.
    struct Field {
        const char *what;
        int w, h;
        std::vector<float> v;
    };
    std::vector<Field> fields;
    auto make = [&](const char *what, int w, int h, auto value) {
        Field f = {what, w, h, V((size_t)w * h)};
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++)
                f.v[(size_t)r * w + c] = value(c, r);
        fields.push_back(f);
    };
    uint32_t state = 12345;
    auto noise = [&state]() {
        state = state * 1664525u + 1013904223u;
        return (float)(state >> 8) / (float)(1 << 24);
    };
    // A river runs left along row 1 and waits at column 100, its pass past
    // 2^16 by then, for a short river that comes up column 100 between
    // banks (its source in row 8 is reached later in row order), then goes
    // on for a hundred passes more.  The top row drains into the long
    // river; the rest drains downwards.
    make("rivers meeting", 70000, 12, [](int c, int r) {
        if (r == 0)
            return 1e6f + c;
        if (r == 1)
            return c == 69999 ? 2e6f : (float)c;
        if (c == 100 && r <= 8)
            return 200.0f + r;
        if (r == 2 || (r <= 9 && c >= 99 && c <= 101))
            return 5e6f;
        return -1e7f - r;
    });
    make("river to the right", 70000, 3, [](int c, int) { return (float)-c; });
    make("river upwards", 3, 70000, [](int, int r) { return (float)r; });
    // A bowl whose bottom is -inf: every slope from it is +inf, so it has
    // no direction and completes with the inflow of all eight neighbours.
    make("bowl", 9, 9, [](int c, int r) {
        return c == 4 && r == 4 ? -INFINITY : (float)((c - 4) * (c - 4) + (r - 4) * (r - 4));
    });
    make("noise", 97, 61, [&](int, int) { return noise(); });
    make("terraces", 83, 79, [&](int, int) { return std::floor(noise() * 4); });
    make("holes", 40, 30, [&](int c, int r) {
        const float u = noise();
        return (c * 7 + r * 3) % 53 == 0 ? NAN : (c + r) % 61 == 0 ? INFINITY : u;
    });
    make("one row", 50, 1, [&](int, int) { return noise(); });
    make("one column", 1, 50, [&](int, int) { return noise(); });
    make("two by two", 2, 2, [&](int, int) { return noise(); });
    for (const Field &f : fields)
        for (int tile : {0, 1}) {
            SCOPED_TRACE(std::string(f.what) + (tile ? " wrapped" : " clamped"));
            tile_mode = tile ? TILE_ON : TILE_OFF;
            const Flow_reference ref = flow_reference(f.v, f.w, f.h, tile);
            push(f.w, f.h, ref.raw, "raw");
            oneop("pow", 0.5, 0);
            normalize(0, 1);
            const V want = x_samples();
            ASSERT_EQ(stack_init(4), 0);
            push(f.w, f.h, f.v, "t");
            said.clear();
            ASSERT_EQ(find_ua(), 0);
            const V got = x_samples();
            ASSERT_EQ(got.size(), want.size());
            EXPECT_EQ(memcmp(got.data(), want.data(), got.size() * sizeof(float)), 0);
            const size_t marks = (size_t)f.h / 101;  // rows 100, 201, ...
            EXPECT_EQ(said.substr(0, said.find('\n') + 1),
                      std::string(marks + 1 + (size_t)(ref.passes / 11), '.') + "\n");
            const V below(HF_Y->data, HF_Y->data + f.v.size());
            EXPECT_EQ(memcmp(below.data(), f.v.data(), below.size() * sizeof(float)), 0);
            ASSERT_EQ(stack_init(4), 0);
        }
    // The fields reach what they are meant to: passes past 16 bits, and a
    // sample completed by eight inflows.
    EXPECT_GE(flow_reference(fields[0].v, 70000, 12, 0).passes, 1 << 16);
    EXPECT_GE(flow_reference(fields[3].v, 9, 9, 0).raw[40], 9.0f);
}

TEST_F(Engine3, TwistAndBloomOfZeroAmountReproduceY)
{
    V img;
    for (int i = 0; i < 16; i++)
        img.push_back((float)(i * i % 7));
    for (int which = 0; which < 2; which++) {
        push(4, 4, img, "img");
        push(4, 4, V(16, 0.3f), "ctl");
        EXPECT_EQ(twist_bloom(which, 0.5, 0.5, 0.0), 0);
        EXPECT_STREQ(HF_X->name, which ? "bloom" : "twist");
        EXPECT_STREQ(HF_Y->name, "ctl");
        expect_near_all(x_samples(), img, 1e-5);
    }
    // A bloom of amount 1 / w on a control of 1 pushes every radius out
    // by one sample: along the centre row the image moves one column in.
    ASSERT_EQ(stack_init(4), 0);
    push(8, 1, {0, 1, 2, 3, 4, 5, 6, 7}, "img");
    push(8, 1, V(8, 1.0f), "ctl");
    EXPECT_EQ(twist_bloom(1, 0.5, 0.0, 1.0 / 8), 0);
    // Column 6 (radius 2 right of centre 4) reads radius 3: column 7;
    // column 2 (radius 2 left) reads column 1.
    EXPECT_NEAR(x_samples()[6], 7, 1e-6);
    EXPECT_NEAR(x_samples()[2], 1, 1e-6);
}

TEST_F(Engine3, WarpRefusals)
{
    push(2, 2, V(4, 0.0f));
    EXPECT_EQ(twist_bloom(0, 0.5, 0.5, 1), 1);
    EXPECT_EQ(cwarp(1), 1);   // real control before the missing Y
    push(1, 1, {0, 0}, "c", 1);
    EXPECT_EQ(twist_bloom(1, 0.5, 0.5, 1), 1);
    EXPECT_EQ(said, "Error: two HFs required\n"
                    "cwarp: Control matrix must be complex\n"
                    "bloom error: both input matrices must be real.\n");
    ASSERT_EQ(stack_init(4), 0);
    push(1, 1, {0, 0}, "c", 1);
    said.clear();
    EXPECT_EQ(cwarp(1), 1);
    EXPECT_EQ(said, "Error: two HFs required\n");
}

TEST_F(Engine3, CwarpMovesByTheControl)
{
    V img;
    for (int i = 0; i < 16; i++)
        img.push_back((float)i);
    // Same size: re = 1 / X.w with amount 1 moves one column (clamped).
    push(4, 4, img, "img");
    V ctl(32, 0.0f);
    for (int i = 0; i < 16; i++)
        ctl[i] = 0.25f;
    push(4, 4, ctl, "ctl", 1);
    EXPECT_EQ(cwarp(1), 0);
    EXPECT_EQ(filled(), 3);
    EXPECT_STREQ(HF_X->name, "cwarp");
    V want;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            want.push_back(img[r * 4 + (c < 3 ? c + 1 : 3)]);
    EXPECT_EQ(x_samples(), want);
    // A 2 x 2 control resampled over a 4 x 4 image: im = 1 / 2 moves one row.
    ASSERT_EQ(stack_init(4), 0);
    push(4, 4, img, "img");
    push(2, 2, {0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f}, "ctl", 1);
    EXPECT_EQ(cwarp(1), 0);
    want.clear();
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            want.push_back(img[(r < 3 ? r + 1 : 3) * 4 + c]);
    EXPECT_EQ(x_samples(), want);
}

TEST_F(Engine3, ZedgeRaisedCosine)
{
    push(8, 8, V(64, 1.0f));
    EXPECT_EQ(zedge(0.5, 1), 0);
    V s = x_samples();
    // Column gains: 0 at column 0, 0.5 at 1 and 7, 1 from 2 to 6.
    const double g[8] = {0, 0.5, 1, 1, 1, 1, 1, 0.5};
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            EXPECT_NEAR(s[r * 8 + c], g[r] * g[c], 1e-9) << c << "," << r;
    EXPECT_GT(s[7 * 8 + 7], 0.2);
    EXPECT_EQ(said, "");
    push(4, 4, V(16, 0.5f));
    EXPECT_EQ(zedge(1.0, 1), 0);
    EXPECT_EQ(x_samples(), V(16, 0.5f));
    EXPECT_EQ(zedge(0.5, 0), 0);
    EXPECT_EQ(x_samples(), V(16, 0.5f));
}

TEST_F(Engine3, SampleReadOut)
{
    V v;
    for (int i = 0; i < 200; i++)
        v.push_back((float)i);
    push(100, 2, v, "ramp");
    Token t[4];
    auto run = [&](std::vector<const char *> words) {
        for (size_t i = 0; i < words.size(); i++)
            strcpy(t[i], words[i]);
        said.clear();
        return sample((int)words.size(), t);
    };
    EXPECT_EQ(run({"sample", "0.999", "0"}), 0);
    EXPECT_EQ(said, "ramp at [99,0] (0.990,0.000) is 9.900e+01\n");
    EXPECT_EQ(run({"sam", "1"}), 0);   // one value for both: column 1, row 1
    EXPECT_EQ(said, "ramp at [1,1] (0.010,0.500) is 1.010e+02\n");
    EXPECT_EQ(run({"sample", "0.5", "7", "9"}), 0);
    EXPECT_EQ(said, "sample warning: extra arguments ignored\n"
                    "ramp at [50,1] (0.500,0.500) is 1.500e+02\n");
    EXPECT_EQ(run({"sample"}), 1);
    EXPECT_EQ(said, "sample needs 1 or 2 arguments\n");
    EXPECT_EQ(run({"sample", "nan", "0"}), 1);
    EXPECT_EQ(said, "sample error: coordinates must be numbers.\n");
    EXPECT_EQ(run({"sample", "3", "x"}), 1);
    EXPECT_EQ(said, "sample error: coordinates must be numbers.\n");
    EXPECT_EQ(run({"sample", "-inf", "1e300"}), 0);
    EXPECT_EQ(said, "ramp at [0,1] (0.000,0.500) is 1.000e+02\n");
    push(1, 1, {0.5f, -2}, "c", 1);
    EXPECT_EQ(run({"sample", "0"}), 0);
    EXPECT_EQ(said, "c at [0,0] (0.000,0.000) is 5.000e-01 + -2.000e+00 i\n");
}

TEST_F(Engine3, NsmoothTouchesOnlyTheOpenBand)
{
    // 0.2 and 0.8 are outside the open band; 0.5 in the middle is smoothed.
    push(3, 3, {0.2f, 0.8f, 0.2f, 0.8f, 0.5f, 0.8f, 0.2f, 0.8f, 0.9f});
    EXPECT_EQ(nsmooth(1, 0.2f, 0.8f), 0);   // as the command passes them
    EXPECT_EQ(said, ".\n");
    V s = x_samples();
    V keep = {0.2f, 0.8f, 0.2f, 0.8f, 0, 0.8f, 0.2f, 0.8f, 0.9f};
    for (int i = 0; i < 9; i++) {
        if (i != 4) {
            EXPECT_EQ(s[i], keep[i]);
        }
    }
    // Pass 1: (0.8 + (0.8 + 0.8) + 0.8) / 4 = 0.8, now outside the band.
    EXPECT_FLOAT_EQ(s[4], 0.8f);
    keys_waiting = 1;
    said.clear();
    EXPECT_EQ(nsmooth(5, -INFINITY, INFINITY), 0);
    EXPECT_EQ(said, ".interrupted.\n");
}

}  // namespace
