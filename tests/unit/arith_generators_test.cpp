// Random numbers, the tile test, the neighbour rule, simple generators,
// arithmetic, craters and histograms, checked against published values and
// reference computations written out here in their plainest form.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/arith.h"
#include "engine/craters.h"
#include "engine/generators.h"
#include "engine/hf.h"
#include "engine/histogram.h"
#include "engine/hooks.h"
#include "engine/neighbours.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/tile.h"

namespace {

// Messages sent through msg_printf pile up here. The string keeps growing until it is cleared, so
// a test empties it just before the call whose exact wording it compares.
std::string said;

// A fixed time in place of the real clock, so that seeds taken from the clock are the same on each
// run.
time_t fake_now = 1234567890;
time_t fake_clock() { return fake_now; }

// The engine keeps its hooks, settings, seed and stack in globals, so the fixture sets them before
// each test and a test may change them freely. Test bodies then work on HF_X and HF_Y, the top two
// fields of the stack.
struct Engine1 : ::testing::Test {
    void SetUp() override
    {
        // The tap is installed after the reset, so that the reset cannot take it away again.
        hooks_reset();
        hooks.msg_tap = [](const char *t) { said += t; };
        said.clear();
        settings_defaults();
        random_clock = fake_clock;
        ASSERT_EQ(stack_init(4), 0);
    }
    void TearDown() override
    {
        // These globals outlive the fixture object. Without the restore, a key hook or the fake
        // clock would still be in force for whatever runs next in this process.
        hooks_reset();
        random_clock = random_clock_default;
        settings_defaults();
    }
    // Pushes an xs x ys real field with the given samples (row by row).
    HF *push(int xs, int ys, const std::vector<float> &v, const char *name = "t")
    {
        HF *h = stack_push();
        EXPECT_EQ(hf_new(h, xs, ys, name), 0);
        for (size_t i = 0; i < v.size(); i++)
            h->data[i] = v[i];
        // The samples were written straight into data, so min and max must be worked out again
        // before an operation relies on them. Tests with NaN samples set the limits by hand
        // afterwards.
        hf_minmax_of(h);
        return h;
    }
    std::vector<float> samples(const HF *h)
    {
        // A complex field stores the whole real plane first and the whole imaginary plane after
        // it, hence the factor 2. The cast makes the product a size_t before it can overflow an
        // int.
        return std::vector<float>(h->data, h->data + (size_t)h->xsize * h->ysize * (h->complex ? 2 : 1));
    }
};

std::vector<float> draws(int n)
{
    // Drawing moves the shared generator on, so two runs compare equal only if the generator is
    // reseeded between them.
    std::vector<float> v;
    for (int i = 0; i < n; i++)
        v.push_back(ran1());
    return v;
}

// ---- random numbers

TEST_F(Engine1, Ran1MatchesPublishedTestValues)
{
    // Marsaglia and Zaman's check: seeds 1802 and 9373, 20000 draws, then
    // the next six times 2^24.
    ASSERT_EQ(seed_ran1(1802, 9373), 0);
    for (int i = 0; i < 20000; i++)
        ran1();
    const double expect[] = {6533892.0, 14220222.0, 7275067.0, 6172232.0, 8354498.0, 10633180.0};
    // A float widened to double and multiplied by a power of two loses nothing, so the comparison
    // can be exact.
    for (double e : expect)
        EXPECT_EQ(ran1() * 4096.0 * 4096.0, e);
}

TEST_F(Engine1, Ran1StaysInUnitIntervalOnGrid)
{
    // Zero is the lowest value allowed for both seeds.
    seed_ran1(0, 0);
    for (int i = 0; i < 200000; i++) {
        const float u = ran1();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        // Scaled by 2^24 a draw must be a whole number, that is, each draw is a multiple of 2^-24.
        ASSERT_EQ(std::ldexp((double)u, 24), std::floor(std::ldexp((double)u, 24)));
    }
}

// The seed pair derived independently: products in 64 bits reduced to
// 32-bit two's complement, absolute value as an unsigned number.
void pair_of(int s, int *ij, int *kl)
{
    // Keeps the low 32 bits of the product, reads them as a signed number, then takes the
    // remainder of the absolute value. The sign is handled in 64 bits because the absolute value
    // of INT_MIN does not fit in an int.
    auto red = [](long long p, long long mod) {
        uint32_t w = (uint32_t)(p & 0xffffffffLL);
        int64_t sv = w >= 0x80000000u ? (int64_t)w - 0x100000000LL : (int64_t)w;
        uint64_t a = sv < 0 ? (uint64_t)(-sv) : (uint64_t)sv;
        return (int)(a % (uint64_t)mod);
    };
    *ij = red(97LL * s, 31329);
    *kl = red(33LL * s, 30082);
}

TEST_F(Engine1, SingleSeedWrapsIn32Bits)
{
    // 22139007 is the smallest positive seed whose product with 97 passes INT_MAX (2147483679),
    // and 65075263 is the smallest for 33, with the same product. INT_MIN and -5 cover the
    // negative side.
    const int seeds[] = {0, 1, 42, 999999, 22139007, 65075263, INT_MAX, INT_MIN, -5};
    for (int s : seeds) {
        int ij, kl;
        pair_of(s, &ij, &kl);
        ASSERT_GE(ij, 0);
        ASSERT_LE(ij, 31328);
        ASSERT_LE(kl, 30081);
        seed_ran1(ij, kl);
        // The expected draws must be taken before the next line reseeds the generator.
        std::vector<float> want = draws(50);
        seed_ran1_single(s);
        EXPECT_EQ(draws(50), want) << "seed " << s;
    }
    int ij, kl;
    pair_of(INT_MIN, &ij, &kl);
    // 97 * INT_MIN is an odd multiple of 2^31, so its low 32 bits are 0x80000000 and the absolute
    // value is 2147483648. That leaves 6014 modulo 31329 and 19914 modulo 30082.
    EXPECT_EQ(ij, 6014);
    EXPECT_EQ(kl, 19914);
}

TEST_F(Engine1, OutOfRangeSeedsAreRefusedNotFatal)
{
    seed_ran1(5, 6);
    std::vector<float> want = draws(5);
    // Back to the start of the sequence, so that the draws after the two refused calls can be
    // compared with the ones just taken.
    seed_ran1(5, 6);
    // 31329 is one past the end of the first range, and -1 in the next call is one below the
    // second. Either fault prints both messages.
    EXPECT_EQ(seed_ran1(31329, 0), 1);
    EXPECT_EQ(seed_ran1(0, -1), 1);
    EXPECT_EQ(said, "The first random number seed must have a value between 0 and 31328.\n"
                    "The second seed must have a value between 0 and 30081.\n"
                    "The first random number seed must have a value between 0 and 31328.\n"
                    "The second seed must have a value between 0 and 30081.\n");
    EXPECT_EQ(draws(5), want);   // the generator kept its state
}

TEST_F(Engine1, SeedingRule)
{
    // A pending seed serves the next seeding only; then the clock.
    seed = 42;
    // Zero marks the seed as pending. seed_generators uses it once and sets the flag to 1, which
    // sends the next seeding to the clock.
    seed_from_clock = 0;
    seed_generators();
    EXPECT_EQ(seed, 42);
    EXPECT_EQ(seed_from_clock, 1);
    std::vector<float> got = draws(20);
    seed_ran1_single(42);
    EXPECT_EQ(got, draws(20));
    EXPECT_EQ(rand_range, 32767.0);
    EXPECT_EQ(gauss_offset, std::sqrt(12.0));

    fake_now = 1234567890;
    seed_generators();
    // 1234567890 ^ 0xF37C is 1234629038, so the seed becomes 629038. The remainder keeps clock
    // seeds below one million.
    EXPECT_EQ(seed, (int)((1234567890 ^ 0xF37C) % 1000000));
    got = draws(20);
    seed_generators();   // same second, same sequence
    EXPECT_EQ(got, draws(20));
}

TEST_F(Engine1, UnseededDrawSeedsItself)
{
    // Makes the generator look unseeded, so the next draw has to seed it from the pending seed 7.
    ran1_ready = 0;
    seed = 7;
    seed_from_clock = 0;
    const float first = ran1();
    EXPECT_EQ(ran1_ready, 1);
    seed_ran1_single(7);
    // The draw that triggered the seeding must itself be the first of the sequence; none may be
    // lost on the way.
    EXPECT_EQ(first, ran1());
}

TEST_F(Engine1, Deviates)
{
    // This call leaves rand_range and gauss_offset at the values SeedingRule checks; seed_ran1
    // then picks a sequence that does not depend on the clock.
    seed_generators();
    seed_ran1(100, 200);
    double sum = 0, sum2 = 0;
    const int n = 100000;
    for (int i = 0; i < n; i++) {
        const double g = gauss_rand();
        ASSERT_GE(g, -std::sqrt(12.0));
        ASSERT_LT(g, std::sqrt(12.0));
        sum += g;
        sum2 += g * g;
    }
    // With 100000 deviates of variance 1 the mean has a standard error of about 0.003, so 0.02
    // leaves room of some six standard errors.
    EXPECT_NEAR(sum / n, 0.0, 0.02);
    EXPECT_NEAR(sum2 / n, 1.0, 0.02);
    // gauss_rand: sqrt(12) (s / (2 * 32767) - 1) with s the sum of four
    // float products.
    seed_ran1(3, 4);
    // Eight draws make two deviates of four draws each; index 4 * k + j below walks through them
    // in the order gauss_rand takes them.
    std::vector<float> u = draws(8);
    seed_ran1(3, 4);
    for (int k = 0; k < 2; k++) {
        double s = 0;
        for (int j = 0; j < 4; j++)
            s += (float)(u[4 * k + j] * 32767.0f);
        EXPECT_NEAR(gauss_rand(), std::sqrt(12.0) * (s / (2 * 32767.0) - 1), 1e-14);
    }
    seed_ran1(3, 4);
    EXPECT_EQ(rand4_mean(), ((double)u[0] + u[1] + u[2] + u[3]) / 4);
}

// ---- tile test and neighbour rule

TEST_F(Engine1, NeighbourIndex)
{
    // Size 1 is the edge case: wrapped or clamped, each index must come out as 0.
    for (int n : {1, 2, 5}) {
        for (int i = -3 * n - 2; i < 4 * n + 3; i++) {
            // C++ remainders take the sign of the dividend, so the size is added and the remainder
            // taken again: for i = -17 and n = 5, -17 % 5 is -2, then 3.
            EXPECT_EQ(nb_index(i, n, 1), ((i % n) + n) % n) << i << " " << n;
            EXPECT_EQ(nb_index(i, n, 0), i < 0 ? 0 : i >= n ? n - 1 : i);
        }
        // The table can be read from -7 to n + 6, so the pointer stands at entry 0 with a margin
        // on both sides. The margin is larger than each n tried here, and nb_table_free must be
        // given the same one.
        int *t = nb_table(n, 7, 1);
        ASSERT_NE(t, nullptr);
        for (int i = -7; i < n + 7; i++)
            EXPECT_EQ(t[i], nb_index(i, n, 1));
        nb_table_free(t, 7);
    }
}

TEST_F(Engine1, TileTest)
{
    const int n = 16;
    std::vector<float> per(n * n), ramp(n * n);
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++) {
            // Both waves have a period of exactly n samples, so the step across the edge is like
            // the steps inside the field.
            per[r * n + c] = (float)(std::sin(2 * M_PI * c / n) + std::cos(2 * M_PI * r / n));
            ramp[r * n + c] = (float)c / n;
        }
    HF *p = push(n, n, per);
    EXPECT_EQ(hf_tiles(p, 0), 1);
    HF *q = push(n, n, ramp);
    EXPECT_EQ(hf_tiles(q, 0), 0);
    // TILE_ON gives the answer without regard to the samples: the ramp that just failed now counts
    // as tiling. TILE_OFF below does the reverse to the periodic field.
    tile_mode = TILE_ON;
    EXPECT_EQ(hf_tiles(q, 0), 1);
    said.clear();
    EXPECT_EQ(tile_check(1), 0);   // verbose: the test runs whatever the mode
    // Ramp 0 .. 15/16: each row's seam jumps 15/16, its first step 1/16.
    char want[200];
    // The horizontal figure is (15/16 - 1/16) / (15/16) = 0.933, far over the tolerance of 0.01.
    // Columns of the ramp are constant, so the vertical figure is 0.
    snprintf(want, sizeof want,
             "horizontal difference = %5.3e\nvertical difference = %5.3e\ntile tolerance %5.3e\n"
             "HF appears not to tile.\n",
             (double)(float)((15.0 / 16 - 1.0 / 16) / (15.0 / 16)), 0.0, (double)(float)0.01);
    EXPECT_EQ(said, want);
    tile_mode = TILE_OFF;
    EXPECT_EQ(hf_tiles(p, 0), 0);
    tile_mode = TILE_AUTO;
    HF *c = push(3, 3, std::vector<float>(9, 0.5f));
    EXPECT_EQ(hf_tiles(c, 0), 1);
    // Even a constant field, with no step at its seams, does not tile once the tolerance is 0.
    tolerance = 0.0;
    EXPECT_EQ(hf_tiles(c, 0), 0);
}

TEST_F(Engine1, TileTestOneRowOrColumnDoesNotTile)
{
    HF *a = push(5, 1, {1, 1, 1, 1, 1});
    EXPECT_EQ(hf_tiles(a, 0), 0);
    HF *b = push(1, 5, {1, 2, 3, 4, 5});
    said.clear();
    EXPECT_EQ(tile_check(1), 0);
    // With a single row or column the verdict comes alone, without the lines of measured
    // differences.
    EXPECT_EQ(said, "HF appears not to tile.\n");
    stack_init(4);
    said.clear();
    // An empty stack has its own result, 2, so that a caller can tell it from the two verdicts.
    EXPECT_EQ(tile_check(1), 2);
    EXPECT_EQ(said, "Oops: stack empty.\n");
    (void)b;
}

// ---- arithmetic

TEST_F(Engine1, NormalizeAndNegate)
{
    push(2, 2, {0.2f, 0.9f, 0.5f, 0.3f});
    EXPECT_EQ(negate(), 0);
    // Negating maps the range onto itself in reverse, so k is -1 and a sample v becomes max - (v -
    // min): 0.5 in the range 0.2 to 0.9 gives 0.6. The expression is spelled out in double to
    // match the rounding.
    const double k = ((double)0.2f - (double)0.9f) / ((double)0.9f - (double)0.2f);
    EXPECT_EQ(HF_X->data[2], (float)(0.9f + ((double)0.5f - (double)0.2f) * k));
    EXPECT_FLOAT_EQ(HF_X->data[0], 0.9f);
    EXPECT_FLOAT_EQ(HF_X->data[1], 0.2f);
    EXPECT_EQ(normalize(-1.0, 1.0), 0);
    EXPECT_EQ(HF_X->min, -1.0f);
    EXPECT_EQ(HF_X->max, 1.0f);
    // A constant field has max - min = 0, which would be the divisor, so both calls must refuse
    // it.
    push(2, 1, {3, 3});
    said.clear();
    EXPECT_EQ(normalize(0, 1), 1);
    EXPECT_EQ(negate(), 1);
    EXPECT_EQ(said, "Error: cannot normalize constant matrix (min = max).\n"
                    "Error: cannot normalize constant matrix (min = max).\n");
}

TEST_F(Engine1, CompositOffsetsAndWrap)
{
    // Wrapping is off, so X lands once only. Y holds 0 to 99, all different, so that a misplaced
    // sample shows.
    tile_mode = TILE_OFF;
    std::vector<float> y(100);
    for (int i = 0; i < 100; i++)
        y[i] = (float)i;
    push(10, 10, y, "y");
    push(4, 4, std::vector<float>(16, 1000.0f), "x");
    ASSERT_EQ(composit("ADD", 2, 3, 0.0), 0);
    EXPECT_STREQ(HF_X->name, "ADD");
    // The result takes the place of both operands: it becomes the new X, and nothing is left below
    // it.
    EXPECT_EQ(HF_Y->data, nullptr);
    for (int r = 0; r < 10; r++)
        for (int c = 0; c < 10; c++) {
            const bool in = c >= 2 && c <= 5 && r >= 3 && r <= 6;
            EXPECT_EQ(HF_X->data[r * 10 + c], y[r * 10 + c] + (in ? 1000.0f : 0.0f));
        }
    // A Y that tiles: X's last two rows and columns wrap to Y's first.
    tile_mode = TILE_ON;
    stack_init(4);
    push(10, 10, y, "y");
    push(4, 4, std::vector<float>(16, 1000.0f), "x");
    ASSERT_EQ(composit("add", 8, 8, 0.0), 0);
    const float *d = HF_X->data;
    for (int r = 0; r < 10; r++)
        for (int c = 0; c < 10; c++) {
            // Offset 8 with a width of 4 covers columns 8, 9, 10 and 11, and the last two wrap to
            // 0 and 1. Rows go the same way.
            const bool in = (c >= 8 || c <= 1) && (r >= 8 || r <= 1);
            EXPECT_EQ(d[r * 10 + c], y[r * 10 + c] + (in ? 1000.0f : 0.0f)) << c << " " << r;
        }
}

TEST_F(Engine1, CompositRefusalsLeaveTheStack)
{
    push(3, 3, std::vector<float>(9, 1.0f), "y");
    push(2, 2, std::vector<float>(4, 1.0f), "x");
    // The pointers are kept to show that a refused call neither swaps nor replaces the operands.
    const float *xd = HF_X->data, *yd = HF_Y->data;
    said.clear();
    EXPECT_EQ(composit("add", -1, 0, 0.0), 1);
    // INT_MIN has to be written as a difference, because the literal 2147483648 does not fit in an
    // int.
    EXPECT_EQ(composit("sub", 0, -2147483647 - 1, 0.0), 1);
    EXPECT_EQ(c_composit("cadd", -3, 0), 1);
    // Y is 3 wide, so offset 3 is the first one that lies outside it.
    EXPECT_EQ(composit("add", 3, 0, 0.0), 1);
    EXPECT_EQ(composit("zzz", 0, 0, 0.0), 1);
    EXPECT_EQ(said, "add: offset must not be negative.\n"
                    "sub: offset must not be negative.\n"
                    "cadd: offset must not be negative.\n"
                    "add: offset is larger than HF dimension.\n"
                    "Unknown operation type zzz.\n");
    EXPECT_EQ(HF_X->data, xd);
    EXPECT_EQ(HF_Y->data, yd);
    // Takes the 2 x 2 field away, so that the 4 x 4 one is pushed directly above the 3 x 3 Y and
    // is too large for it.
    stack_pop();
    push(4, 4, std::vector<float>(16, 1.0f), "big");
    said.clear();
    EXPECT_EQ(composit("mul", 0, 0, 0.0), 1);
    EXPECT_EQ(said, "mul: X matrix dim's must equal to or less than Y dim.\n");
    stack_init(4);
    push(1, 1, {1});
    said.clear();
    EXPECT_EQ(composit("add", 0, 0, 0.0), 1);
    EXPECT_EQ(said, "add: two matrices required for operation.\n");
}

TEST_F(Engine1, CompositFormulas)
{
    tile_mode = TILE_OFF;
    // a = X, b = Y; every operation on the same pairs, with value 7.
    const std::vector<float> a = {0, 2, -1, 3, 0, 5};
    const std::vector<float> b = {4, 2, -2, 0, 0, -1};
    struct Row { const char *w; std::vector<double> want; };
    // Operations read Y op X: sub is Y - X, exp is Y to the power X. Division by 0 and powers of a
    // negative base give 0. comneg keeps the smaller sample and compos the larger; com takes X
    // unless it is 0, then Y. comx keeps X where X > Y and comxn where X < Y, and both put the
    // value 7 elsewhere, also where the two are equal.
    const Row rows[] = {
        {"sub", {4, 0, -1, -3, 0, -6}},
        {"div", {0, 1, 2, 0, 0, -0.2}},
        {"exp", {1, 4, 0, 0, 1, 0}},
        {"rmag", {4, std::sqrt(8.0), std::sqrt(5.0), 3, 0, std::sqrt(26.0)}},
        {"comneg", {0, 2, -2, 0, 0, -1}},
        {"comxn", {0, 7, 7, 7, 7, 7}},
        {"comx", {7, 7, -1, 3, 7, 5}},
        {"compos", {4, 2, -1, 3, 0, 5}},
        {"com", {4, 2, -1, 3, 0, 5}},
        {"atan2", {std::atan2(4.0, 0.0), std::atan2(2.0, 2.0), std::atan2(-2.0, -1.0), 0, 0,
                   std::atan2(-1.0, 5.0)}},
    };
    for (const Row &row : rows) {
        push(6, 1, b, "y");
        push(6, 1, a, "x");
        ASSERT_EQ(composit(row.w, 0, 0, 7.0), 0) << row.w;
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(HF_X->data[i], (float)row.want[i]) << row.w << " " << i;
        // Removes the result, so that each row starts from the same stack.
        stack_pop();
    }
}

TEST_F(Engine1, CompositWithComplex)
{
    HF *y = stack_push();
    ASSERT_EQ(hf_new_complex(y, 2, 1, "cy"), 0);
    // Real parts 1 and 2, then imaginary parts 10 and 20. Adding the real field 5, 6 must change
    // the first plane alone.
    y->data[0] = 1; y->data[1] = 2; y->data[2] = 10; y->data[3] = 20;
    push(2, 1, {5, 6});
    ASSERT_EQ(composit("add", 0, 0, 0), 0);
    EXPECT_EQ(HF_X->complex, 1);
    EXPECT_EQ(samples(HF_X), (std::vector<float>{6, 8, 10, 20}));
    HF *x = stack_push();
    ASSERT_EQ(hf_new_complex(x, 2, 1, "cx"), 0);
    x->data[0] = 0; x->data[1] = 1; x->data[2] = 0; x->data[3] = 1;
    said.clear();
    // The refusal must leave both complex fields in place, since the division below uses them.
    EXPECT_EQ(composit("add", 0, 0, 0), 1);
    EXPECT_EQ(said, "error: add can't handle two complex operands\n");
    // Y / X: (6 + 10i) / 0 -> 0, (8 + 20i) / (1 + i) = 14 + 6i.
    ASSERT_EQ(c_composit("cdiv", 0, 0), 0);
    EXPECT_EQ(samples(HF_X), (std::vector<float>{0, 14, 0, 6}));
    // A real field can be combined with a complex one by composit only at equal size, whereas
    // c_composit accepts a smaller X at an offset.
    push(1, 1, {2}, "small");
    said.clear();
    EXPECT_EQ(composit("add", 0, 0, 0), 1);
    EXPECT_EQ(said, "can't add real & complex matrices of different size.\n");
    ASSERT_EQ(c_composit("cmul", 1, 0), 0);   // (1 * 2) only at column 1
    EXPECT_EQ(samples(HF_X), (std::vector<float>{0, 28, 0, 12}));
}

TEST_F(Engine1, OneOpTable)
{
    struct Row { const char *w; double a, c; std::vector<float> in; std::vector<double> want; };
    // The table holds the edge cases: ^ keeps the sign of the sample, so -3 gives -9; log and
    // invert turn input they cannot handle into 0; acos and asin limit their argument to -1 .. 1;
    // modulus keeps the sign, and with 0 changes nothing; discrete sends 0.5, which lies right on
    // a step of 1/4, to the step below, 0.25.
    const Row rows[] = {
        {"^", 2, 0, {-3, 3}, {-9, 9}},
        {"log", 1, 0, {-1, 0}, {0, 0}},
        {"acos", 1, 0, {1, 2}, {0, 0}},
        {"asin", 1, 0, {1, -5}, {M_PI / 2, -M_PI / 2}},
        {"modulus", 0.25, 0, {0.6f, -0.6f}, {0.6f - 0.5, -0.6f + 0.5}},
        {"modulus", 0, 0, {0.6f, -0.6f}, {0.6f, -0.6f}},
        {"discrete", 4, 0, {0.6f, 0.5f}, {0.5, 0.25}},
        {"invert", 1, 0, {0, 4}, {0, 0.25}},
        {"abs", 1, 0, {-2, 2}, {2, 2}},
        {"floor", 0.3, 0, {0.1f, 0.5f}, {0.3, 0.5f}},
        {"*", 0, 0, {3, 4}, {0, 0}},
        {"cinvert", 1, 0, {0, 4}, {0, 0.25}},
    };
    for (const Row &row : rows) {
        push(2, 1, row.in, "keep");
        ASSERT_EQ(oneop(row.w, row.a, row.c), 0) << row.w;
        // A one-operand function works on X in place and keeps its name, unlike composit, which
        // names the result after the operation.
        EXPECT_STREQ(HF_X->name, "keep");
        for (int i = 0; i < 2; i++)
            EXPECT_EQ(HF_X->data[i], (float)row.want[i]) << row.w << " " << i;
    }
    push(2, 1, {1, 2});
    said.clear();
    EXPECT_EQ(oneop("/", 0, 0), 1);
    EXPECT_EQ(said, "Division by zero is prohibited.\n");
    // The refused division must not have touched the samples.
    EXPECT_EQ(HF_X->data[1], 2.0f);
    // discrete 0 gives NaN everywhere; modulus of huge quotients falls back.
    EXPECT_EQ(oneop("discrete", 0, 0), 0);
    EXPECT_TRUE(std::isnan(HF_X->data[0]));
}

TEST_F(Engine1, SoftCeilingAndFloor)
{
    std::vector<float> v;
    for (int i = 0; i <= 10; i++)
        v.push_back(i / 10.0f);
    push(11, 1, v);
    ASSERT_EQ(oneop("ceiling", 0.7, 0.1), 0);
    EXPECT_FLOAT_EQ(HF_X->max, (float)(0.7 + 0.1 / 1.3));
    // 0.7f is slightly smaller than the double 0.7, so this sample is not above the ceiling and
    // must keep its exact value.
    EXPECT_EQ(HF_X->data[7], v[7]);
    // Soft floor at 0.5 with c 0.2: min lands at a - c / (1 - (a - min)).
    push(11, 1, v);
    ASSERT_EQ(oneop("floor", 0.5, 0.2), 0);
    // The lowest sample, 0, lies 0.5 below the level and lands at 0.5 - 0.2 / 0.5 = 0.1. Nearer
    // samples land higher: 0.4 goes to about 0.278.
    EXPECT_FLOAT_EQ(HF_X->min, (float)(0.5 - 0.2 / 0.5));
    // A sample exactly 1 below the level becomes minus infinity.
    push(2, 1, {-0.5f, 1.0f});
    // The divisor is 1 - (0.5 + 0.5), exactly 0 because these values have no rounding error.
    ASSERT_EQ(oneop("floor", 0.5, 0.2), 0);
    EXPECT_TRUE(std::isinf(HF_X->data[0]) && HF_X->data[0] < 0);
}

TEST_F(Engine1, ComplexFunctionsOnComplexX)
{
    HF *x = stack_push();
    ASSERT_EQ(hf_new_complex(x, 1, 1, "c"), 0);
    x->data[0] = 0.5f; x->data[1] = 0.25f;
    ASSERT_EQ(oneop("csin", 1, 0), 0);
    EXPECT_EQ(x->data[0], (float)(std::sin(0.5) * std::cosh(0.25)));
    // Both parts of the result depend on both old parts, so the old real part is still needed
    // after the new one is known.
    EXPECT_EQ(x->data[1], (float)(std::cos(0.5) * std::sinh(0.25)));
    ASSERT_EQ(oneop("+", 1, 0), 0);   // the real plane alone
    EXPECT_EQ(x->data[1], (float)(std::cos(0.5) * std::sinh(0.25)));
}

TEST_F(Engine1, Differences)
{
    std::vector<float> v(5 * 4);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 5; c++)
            v[r * 5 + c] = 0.1f * c;
    tile_mode = TILE_OFF;
    push(5, 4, v);
    ASSERT_EQ(diff("diff"), 0);
    // Rows are equal, so only the step to the left counts. Column 0 has no left neighbour when
    // wrapping is off and gives 0.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 5; c++)
            EXPECT_EQ(HF_X->data[r * 5 + c], c == 0 ? 0.0f : (float)((double)v[c] - v[c - 1]));
    // Second differences under wrap against the modulo reference.
    tile_mode = TILE_ON;
    // Scrambled small integers: floats hold them exactly, and neighbours differ enough to show a
    // wrong index.
    std::vector<float> w(7 * 3);
    for (int i = 0; i < 21; i++)
        w[i] = (float)((i * 37) % 11);
    push(7, 3, w);
    ASSERT_EQ(diff("dif2"), 0);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 7; c++) {
            // Neighbours lie at most one sample outside the field, so adding one period before the
            // remainder is enough to keep the index from being negative.
            auto at = [&](int cc, int rr) { return (double)w[((rr + 3) % 3) * 7 + (cc + 7) % 7]; };
            const double s = at(c, r);
            // On each axis the second difference is the sample less the mean of its two
            // neighbours; the result is the root of the sum of both squares.
            const double dx = s - (at(c - 1, r) + at(c + 1, r)) * 0.5;
            const double dy = s - (at(c, r - 1) + at(c, r + 1)) * 0.5;
            EXPECT_EQ(HF_X->data[r * 7 + c], (float)std::sqrt(dx * dx + dy * dy));
        }
    HF *cx = stack_push();
    hf_new_complex(cx, 2, 2, "c");
    said.clear();
    EXPECT_EQ(diff("diff"), 1);
    EXPECT_EQ(said, "diff error: matrix is complex.\n");
}

// ---- generators and smoothing

TEST_F(Engine1, PushingGenerators)
{
    EXPECT_EQ(hf_delta(4, 3, -1, -1, -2.0), 0);
    // Positions wrap: column -1 and row -1 mean column 3 and row 2, which is sample 2 * 4 + 3 =
    // 11. In the next call column 4 comes round to column 0.
    EXPECT_EQ(HF_X->data[11], -2.0f);
    EXPECT_EQ(HF_X->min, -2.0f);
    EXPECT_EQ(HF_X->max, 0.0f);
    EXPECT_EQ(hf_delta(4, 3, 4, 0, 0.1), 0);
    EXPECT_EQ(HF_X->data[0], 0.1f);
    said.clear();
    // A refused size must be noticed before anything is pushed, so the stack top may not move.
    const int top = stack_top;
    EXPECT_EQ(hf_delta(0, 3, 0, 0, 1.0), 1);
    EXPECT_EQ(hf_zero(3, -1), 1);
    EXPECT_EQ(gen_random(0, 0), 1);
    EXPECT_EQ(stack_top, top);
    EXPECT_EQ(said, "delta: size must be at least 1 x 1 (got 0 x 3).\n"
                    "zero: size must be at least 1 x 1 (got 3 x -1).\n"
                    "random: size must be at least 1 x 1 (got 0 x 0).\n");
}

TEST_F(Engine1, RandomFieldUnderSeed)
{
    seed = 42;
    seed_from_clock = 0;
    randgauss = 0;
    ASSERT_EQ(gen_random(5, 3), 0);
    seed_ran1_single(42);
    std::vector<float> want = draws(15);
    // A uniform field takes one draw for each sample, row by row, so it equals the bare sequence
    // of the seed.
    EXPECT_EQ(samples(HF_X), want);
    EXPECT_STREQ(HF_X->name, "rand");
    seed = 42;
    seed_from_clock = 0;
    randgauss = 1;
    ASSERT_EQ(gen_random(2, 2), 0);
    seed_ran1_single(42);
    // With randgauss set a sample is the mean of four draws, so a 2 x 2 field uses 16.
    std::vector<float> u = draws(16);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(HF_X->data[i],
                  (float)(((double)u[4 * i] + u[4 * i + 1] + u[4 * i + 2] + u[4 * i + 3]) / 4));
}

TEST_F(Engine1, YSlope)
{
    push(2, 4, std::vector<float>(8, 0.0f));
    ASSERT_EQ(yslope(1, 1, 1), 0);
    // The full slope adds 1, 0.75, 0.5 and 0.25 to the four rows; it does not reach 0 inside the
    // field.
    for (int r = 0; r < 4; r++)
        EXPECT_EQ(HF_X->data[r * 2 + 1], (float)(1.0 - r / 4.0));
    push(1, 4, std::vector<float>(4, 0.0f));
    ASSERT_EQ(yslope(0.5, 1, 1), 0);
    // With frac 0.5 the slope is used up after half the rows: 1 and 0.5, then nothing is added.
    EXPECT_EQ(samples(HF_X), (std::vector<float>{1, 0.5f, 0, 0}));
    said.clear();
    EXPECT_EQ(yslope(1.5, 1, 1), 1);
    EXPECT_EQ(yslope(0.5, 1, -1), 1);
    EXPECT_EQ(said, "yslope: frac must be within [0..1].\nyslope: exponent must be positive.\n");
}

// The periodic sum of the shape's images, written out plainly.
double gauss_images(int c, int r, int n, double xp, double yp, double w)
{
    double s = 0;
    // Two periods each way are plenty: at width 0.05 an image a whole period away adds practically
    // nothing.
    for (int kx = -2; kx <= 2; kx++)
        for (int ky = -2; ky <= 2; ky++) {
            const double dx = (c + 0.5) / n - xp + kx, dy = (r + 0.5) / n - yp + ky;
            s += std::exp(-(dx * dx + dy * dy) / (w * w));
        }
    return s;
}

TEST_F(Engine1, GaussWrapsOnTilingField)
{
    const int n = 32;
    tile_mode = TILE_ON;
    push(n, n, std::vector<float>(n * n, 0.0f));
    ASSERT_EQ(add_gauss(0.02, 0.97, 0.05, 1.0), 0);
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++)
            ASSERT_NEAR(HF_X->data[r * n + c], gauss_images(c, r, n, 0.02, 0.97, 0.05), 1e-6)
                << c << " " << r;
    // This corner is reached only by wrapping in x and in y. Its distances are about 0.036 and
    // 0.046, so the height is exp(-1.34), about 0.26.
    EXPECT_GT(HF_X->data[0 * n + 31], 0.1f);   // across both edges
    // Not tiling: one image only.
    tile_mode = TILE_OFF;
    push(n, n, std::vector<float>(n * n, 0.0f));
    ASSERT_EQ(add_gauss(0.02, 0.97, 0.05, 1.0), 0);
    // Without wrapping the same corner is measured straight across the field, nearly a whole width
    // and height away, and stays almost at 0.
    const double dx = 31.5 / n - 0.02, dy = 0.5 / n - 0.97;
    EXPECT_EQ(HF_X->data[31], (float)std::exp(-(dx * dx + dy * dy) / 0.0025));
    said.clear();
    EXPECT_EQ(add_gauss(1.5, 0.5, 0.1, 1), 1);
    EXPECT_EQ(add_ring(0.5, -0.1, 0.1, 0.1, 1), 1);
    EXPECT_EQ(said, "gauss: xpox, ypos must be within [0..1].\ngauss: xpox, ypos must be within [0..1].\n");
}

TEST_F(Engine1, RingProfile)
{
    tile_mode = TILE_OFF;
    push(16, 16, std::vector<float>(256, 0.0f));
    ASSERT_EQ(add_ring(0.5, 0.5, 0.25, 0.5, 1.0), 0);
    for (int r = 0; r < 16; r += 3)
        for (int c = 0; c < 16; c += 5) {
            const double dx = (c + 0.5) / 16 - 0.5, dy = (r + 0.5) / 16 - 0.5;
            const double d = std::sqrt(dx * dx + dy * dy);
            // The height is 1 on the circle of radius 0.25 and falls off on both sides of it, down
            // to exp(-1), about 0.37, at the centre.
            EXPECT_EQ(HF_X->data[r * 16 + c], (float)std::exp(-16 * (d - 0.25) * (d - 0.25)));
        }
}

TEST_F(Engine1, SmoothAgainstReference)
{
    // Width and height differ, so that a mix-up of rows and columns cannot pass.
    std::vector<float> v(6 * 5);
    seed_ran1(11, 12);
    for (float &f : v)
        f = ran1();
    for (int mode : {TILE_ON, TILE_OFF}) {
        tile_mode = mode;
        push(6, 5, v);
        ASSERT_EQ(smooth_hf(0.7), 0);
        for (int r = 0; r < 5; r++)
            for (int c = 0; c < 6; c++) {
                // The plain rule for neighbours outside the field: the opposite edge when tiling,
                // otherwise the nearest edge sample.
                auto at = [&](int cc, int rr) {
                    if (mode == TILE_ON) {
                        cc = (cc + 6) % 6;
                        rr = (rr + 5) % 5;
                    } else {
                        cc = std::min(std::max(cc, 0), 5);
                        rr = std::min(std::max(rr, 0), 4);
                    }
                    return (double)v[rr * 6 + cc];
                };
                const double s = at(c, r);
                const double m = 0.25 * (at(c - 1, r) + at(c, r - 1) + at(c + 1, r) + at(c, r + 1));
                // The amount 0.7 moves a sample that part of the way to the mean of its four
                // neighbours. All neighbours come from the old field v, so the result must not
                // depend on samples already smoothed.
                EXPECT_EQ(HF_X->data[r * 6 + c], (float)(s + 0.7 * (m - s)));
            }
    }
    // In a 1 x 1 field all four neighbours are the sample itself, so full smoothing changes
    // nothing.
    push(1, 1, {0.3f});
    ASSERT_EQ(smooth_hf(1.0), 0);
    EXPECT_EQ(HF_X->data[0], 0.3f);
}

TEST_F(Engine1, SmoothKeepsImaginaryPlane)
{
    HF *x = stack_push();
    ASSERT_EQ(hf_new_complex(x, 3, 1, "c"), 0);
    // Real plane 0, 3, 0, then imaginary plane 7, 8, 9, which must come through unchanged.
    const float v[] = {0, 3, 0, 7, 8, 9};
    memcpy(x->data, v, sizeof v);
    said.clear();
    ASSERT_EQ(smooth_hf(1.0), 0);
    EXPECT_EQ(said, "Note: smoothing real part only.\n");
    EXPECT_EQ(HF_X->complex, 1);
    EXPECT_EQ(HF_X->data[3], 7.0f);
    EXPECT_EQ(HF_X->data[4], 8.0f);
    EXPECT_EQ(HF_X->data[5], 9.0f);
    stack_init(4);
    said.clear();
    EXPECT_EQ(smooth_hf(1), 1);
    EXPECT_EQ(flattop(0.5, 0.5, 0.1), 1);
    EXPECT_EQ(said, "Stack empty.\nStack empty.\n");
}

TEST_F(Engine1, FlattopSingleSample)
{
    tile_mode = TILE_OFF;
    std::vector<float> v(10 * 10);
    for (int i = 0; i < 100; i++)
        v[i] = 0.5f + 0.001f * i;
    push(10, 10, v);
    seed_ran1(1, 2);
    said.clear();
    ASSERT_EQ(flattop(0.5, 0.5, -3.0), 0);   // below 0 counts as 0
    // The centre 0.5 of 10 samples is column 5, row 5, index 55. With size 0 the average height is
    // this one sample.
    const float c = v[5 * 10 + 5];
    seed_ran1(1, 2);
    const float u = ran1();
    // One draw picks the direction: below 0.5 the sample ends 0.003 under the average, otherwise
    // 0.003 over it. The step is a float widened to double, and the test must do the same to match
    // exactly.
    EXPECT_EQ(HF_X->data[55], u < 0.5f ? (float)(c - (double)0.003f) : (float)(c + (double)0.003f));
    char want[300];
    snprintf(want, sizeof want,
             "scaled x: 5, scaled y: 5, scaled size: 0, xc=5 xcupper=5\n"
             "Avg Height: %f High Point: %f Low: %f\nDoing actual flattop...\n\n",
             (double)c, (double)c, (double)c);
    EXPECT_EQ(said, want);
    for (int i = 0; i < 100; i++) {
        if (i != 55) {
            EXPECT_EQ(HF_X->data[i], v[i]);
        }
    }
}

// The square's visits in order, each drawing once: the last visit of a
// sample decides its value.
void replay_flattop(const std::vector<int> &rows, const std::vector<int> &cols, int xs,
                    std::vector<float> &v, float avg)
{
    // Repeated entries in the lists are meant: they use up draws and overwrite earlier values just
    // as the real visits do.
    for (int r : rows)
        for (int c : cols)
            v[r * xs + c] = ran1() < 0.5f ? (float)(avg - (double)0.003f) : (float)(avg + (double)0.003f);
}

TEST_F(Engine1, FlattopSquareWrapsOrClamps)
{
    // side = trunc(6 * 1/3) = 2, so the square reaches one sample each way.
    std::vector<float> v(36, 5.0f);
    // The nine samples under the square are 1 and all others 5, so the average is exactly 1 only
    // if no other sample is read.
    for (int r : {5, 0, 1})
        for (int c : {5, 0, 1})
            v[r * 6 + c] = 1.0f;
    tile_mode = TILE_ON;
    push(6, 6, v);
    seed_ran1(8, 9);
    ASSERT_EQ(flattop(0, 0, 1.0f / 3), 0);
    std::vector<float> want = v;
    seed_ran1(8, 9);
    replay_flattop({5, 0, 1}, {5, 0, 1}, 6, want, 1.0f);
    EXPECT_EQ(samples(HF_X), want);

    std::vector<float> w(36, 5.0f);
    w[0] = w[1] = w[6] = w[7] = 1.0f;
    tile_mode = TILE_OFF;
    push(6, 6, w);
    seed_ran1(8, 9);
    ASSERT_EQ(flattop(0, 0, 1.0f / 3), 0);
    want = w;
    seed_ran1(8, 9);
    // Clamping turns index -1 into 0, so the square still makes nine draws and visits sample 0
    // four times; the last of these visits counts.
    replay_flattop({0, 0, 1}, {0, 0, 1}, 6, want, 1.0f);
    EXPECT_EQ(samples(HF_X), want);
}

TEST_F(Engine1, FlattopHugeSizeEnds)
{
    push(8, 8, std::vector<float>(64, 1.0f));
    seed_ran1(1, 2);
    // Taken literally the side would be 8e9 samples, more than an int can count, so the square has
    // to be limited for the call to end.
    ASSERT_EQ(flattop(0.5, 0.5, 1e9), 0);
    // The average is 1, so a sample that was visited holds one of two values; one left at 1 would
    // show that the square missed it.
    for (int i = 0; i < 64; i++)
        EXPECT_TRUE(HF_X->data[i] == 0.997f || HF_X->data[i] == 1.003f);
}

// ---- craters

TEST_F(Engine1, CraterCentreOnFlatField)
{
    tile_mode = TILE_OFF;
    const int n = 64;
    push(n, n, std::vector<float>(n * n, 0.5f));
    seed = 9;
    seed_from_clock = 0;
    ASSERT_EQ(gen_craters(1, 1.0, 1.0, 10.0), 0);
    const int m = 64;
    const int R = (int)(0.15 * m * 1.0) + 3;
    const double I = 1.0 * std::pow(R / (0.15 * m + 3), 0.9) * std::pow(m / 256.0, 0.1) / 256 /
                     0.15 * 80;
    EXPECT_NEAR(HF_X->min, 0.5 - 0.15 * I, 1e-6);
    // The centre drawn: second and third draw of seed 9.
    seed_ran1_single(9);
    // Skips the first draw of the run; the centre comes from the two after it.
    ran1();
    // Declarators are evaluated from left to right, so the column takes the earlier draw and the
    // row the later one.
    const int cx = (int)(ran1() * (double)n), cy = (int)(ran1() * (double)n);
    EXPECT_EQ(HF_X->data[cy * n + cx], HF_X->min);
    // The rim stands above the old level.
    EXPECT_GT(HF_X->max, 0.5f);
    EXPECT_EQ(said.substr(said.size() - 1), "\n");
}

TEST_F(Engine1, CratersReproducibleAndRefusals)
{
    std::vector<float> v(40 * 30);
    seed_ran1(5, 5);
    for (float &f : v)
        f = ran1();
    push(40, 30, v);
    seed = 77;
    seed_from_clock = 0;
    ASSERT_EQ(gen_craters(50, 1.0, 1.0, 10.0), 0);
    // A copy is needed, because the second run works on a newly pushed field.
    std::vector<float> a = samples(HF_X);
    push(40, 30, v);
    seed = 77;
    seed_from_clock = 0;
    ASSERT_EQ(gen_craters(50, 1.0, 1.0, 10.0), 0);
    EXPECT_EQ(samples(HF_X), a);
    EXPECT_NE(a, v);
    said.clear();
    EXPECT_EQ(gen_craters(5, 1, 1, 0.5), 1);
    EXPECT_EQ(said, "Crater: distribution factor must be >= 1\n");
    said.clear();
    // No craters is a valid request: it succeeds and prints nothing.
    EXPECT_EQ(gen_craters(0, 1, 1, 10), 0);
    EXPECT_EQ(said, "");
    // Sizes far beyond the field end, wrapping or not.
    for (int mode : {TILE_ON, TILE_OFF}) {
        tile_mode = mode;
        push(12, 3, std::vector<float>(36, 0.5f));
        EXPECT_EQ(gen_craters(3, 1.0, 1e7, 1.0), 0);
        for (int i = 0; i < 36; i++)
            EXPECT_TRUE(std::isfinite(HF_X->data[i]));
    }
}

int crater_polls, crater_key_after;
// Counts the looks and reports a key once more than crater_key_after have been made: 0 answers at
// the first look, 4 at the fifth.
int crater_key_hit() { return ++crater_polls > crater_key_after; }

TEST_F(Engine1, KeyStopsCratersAndKeepsThosePlaced)
{
    // A key waiting from the start, or seen at the fifth look: the run stops
    // at once, says how many craters it placed, and the field is exactly
    // that many craters of the same seed run to their end.
    for (int after : {0, 4}) {
        tile_mode = TILE_AUTO;
        const std::vector<float> flat(64 * 64, 0.5f);
        push(64, 64, flat);
        crater_polls = 0;
        crater_key_after = after;
        hooks.key_hit = crater_key_hit;
        said.clear();
        seed = 31;
        seed_from_clock = 0;
        const auto t0 = std::chrono::steady_clock::now();
        // A billion craters could not be placed within the limit below, so the call returns in
        // time only if it heeds the key.
        ASSERT_EQ(gen_craters(1000000000, 1.0, 1.0, 10.0), 0);
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(secs, 5.0);
        int placed = 0, of = 0;
        const size_t at = said.find("crater interrupted: ");
        ASSERT_NE(at, std::string::npos) << said;
        ASSERT_EQ(sscanf(said.c_str() + at, "crater interrupted: %d of %d craters placed.\n",
                         &placed, &of), 2) << said;
        EXPECT_EQ(said.substr(said.size() - 1), "\n");
        // The first newline must also be the last character, so dots and report share a single
        // line.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
        EXPECT_EQ(of, 1000000000);
        EXPECT_GT(placed, 1);
        EXPECT_LT(placed, 1000000);
        // Once the key has been seen, the run may not look again.
        EXPECT_EQ(crater_polls, after + 1);
        // Looking at the key is cheap: many craters between two looks.
        EXPECT_GE(placed / crater_polls, 100);
        // Progress is one dot for each thousand craters placed, all of them before the report.
        EXPECT_EQ(said.substr(0, at), std::string(placed / 1000, '.'));
        const std::vector<float> stopped = samples(HF_X);
        EXPECT_NE(stopped, flat);

        hooks.key_hit = [] { return 0; };
        push(64, 64, flat);
        seed = 31;
        seed_from_clock = 0;
        // The same seed with just this number of craters must give the same field, which holds
        // only if a crater does not depend on the total asked for and the stopped run left none
        // half done.
        ASSERT_EQ(gen_craters(placed, 1.0, 1.0, 10.0), 0);
        EXPECT_EQ(samples(HF_X), stopped);
    }
}

// ---- histograms

TEST_F(Engine1, HistogramBins)
{
    push(3, 1, {0, 0.5f, 1});
    int *count;
    ASSERT_EQ(hh_hist(10, &count), 0);
    // The middle value 0.5 belongs to bin 4, and the maximum to the last bin, not to one past the
    // end.
    const int want[10] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(count[i], want[i]) << i;
    // On success the counts belong to the caller and are released with free.
    free(count);
    push(2, 1, {0, NAN});
    // The limits are set by hand to plausible values, so that the NaN sample is what gives the
    // field away.
    HF_X->min = 0;
    HF_X->max = 1;
    said.clear();
    EXPECT_EQ(hh_hist(10, &count), 1);
    EXPECT_EQ(hshift(0.5), 1);
    EXPECT_EQ(said, "hh_hist: internal error: min/max inaccurate\n"
                    "hh_hist: internal error: min/max inaccurate\nhistogram function failed.\n");
    push(2, 1, {2, 2});
    said.clear();
    EXPECT_EQ(hh_hist(10, &count), 1);
    EXPECT_EQ(equalize(1), 1);
    EXPECT_EQ(said, "histogram error: constant matrix (2.00000)\nhistogram error: constant matrix (2.00000)\n");
}

TEST_F(Engine1, EqualizeSmallField)
{
    histbins = 4;
    push(2, 2, {0, 1, 2, 3});
    said.clear();
    ASSERT_EQ(equalize(1.0), 0);
    EXPECT_EQ(said, "total input range 0.00e+00 .. 3.00e+00\n");
    // Worked by hand: bins 0, 1, 2 and the extra bin; S = 3; map = 0, 1/3,
    // 2/3, 1, 1; 1 -> 3 * (2/3 * 1/3 + 1/3 * 2/3), 2 -> 3 * 8/9.
    EXPECT_FLOAT_EQ(HF_X->data[0], 0.0f);
    EXPECT_FLOAT_EQ(HF_X->data[1], 4.0f / 3);
    EXPECT_FLOAT_EQ(HF_X->data[2], 8.0f / 3);
    EXPECT_FLOAT_EQ(HF_X->data[3], 3.0f);
    std::vector<float> v = {0.1f, 0.4f, 0.45f, 0.9f, 0.95f, 0.2f};
    histbins = 1000;
    push(3, 2, v);
    // Strength 0 must give the samples back, apart from rounding.
    ASSERT_EQ(equalize(0.0), 0);
    for (int i = 0; i < 6; i++)
        EXPECT_NEAR(HF_X->data[i], v[i], 1e-6);
    // NaN samples: refused, X unchanged.
    push(2, 1, {0, NAN});
    HF_X->max = 1;
    const float *d = HF_X->data;
    said.clear();
    EXPECT_EQ(equalize(1), 1);
    EXPECT_EQ(said, "equalize internal error! HF min/max inaccurate.\n");
    // NaN never compares equal to itself, so the unchanged pointer, not the samples, shows that X
    // was left alone.
    EXPECT_EQ(HF_X->data, d);
    HF *c = stack_push();
    hf_new_complex(c, 1, 1, "c");
    said.clear();
    EXPECT_EQ(equalize(1), 1);
    EXPECT_EQ(said, "equalize error: matrix is complex.\n");
}

TEST_F(Engine1, HshiftMovesPeak)
{
    histbins = 10;
    push(6, 1, {0, 0.21f, 0.22f, 0.25f, 0.7f, 1});
    said.clear();
    ASSERT_EQ(hshift(0.5), 0);
    // Three samples, 0.21, 0.22 and 0.25, share bin 2 of 10, whose lower edge is 0.2. Moving that
    // to 0.5 adds 0.3 to all samples, and the maximum may go past 1.
    EXPECT_EQ(said, "Peak value is 0.200000.\n");
    EXPECT_FLOAT_EQ(HF_X->data[0], 0.3f);
    EXPECT_FLOAT_EQ(HF_X->data[5], 1.3f);
}

// Plain globals, because the lambda given to the hook has no captures and needs somewhere to leave
// what it was passed.
std::vector<int> drawn;
int drawn_top;
double drawn_lo, drawn_hi;

TEST_F(Engine1, HistogramPictureUsesViewWidth)
{
    hooks.histogram_draw = [](const int *b, int n, int top, double lo, double hi) {
        // The bins are copied, so the checks below do not depend on how long the array lives after
        // the call.
        drawn.assign(b, b + n);
        drawn_top = top;
        drawn_lo = lo;
        drawn_hi = hi;
    };
    std::vector<float> v(50);
    // Ten zeros, then 10 to 49 once each, so the first bin stands out with a count of 10.
    for (int i = 0; i < 50; i++)
        v[i] = i < 10 ? 0.0f : (float)i;
    push(10, 5, v);
    Token t[2];
    strcpy(t[0], "histogram");
    strcpy(t[1], "whatever");
    ASSERT_EQ(show_histogram(t, 2), 0);
    // One bin for each column of the view; histbins plays no part here.
    ASSERT_EQ((int)drawn.size(), view_w);
    long sum = 0;
    for (int c : drawn)
        sum += c;
    // Each of the 50 samples must be counted exactly once, whatever the number of bins.
    EXPECT_EQ(sum, 50);
    EXPECT_EQ(drawn[0], 10);
    EXPECT_EQ(drawn_top, 10);
    EXPECT_EQ(drawn_lo, 0.0);
    EXPECT_EQ(drawn_hi, 49.0);
}

}  // namespace
