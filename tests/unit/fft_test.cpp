// The mixed-radix transform against a direct DFT computed here in double
// precision, its factor lists, refusals, scaling and the work arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "engine/fft.h"
#include "engine/hf.h"
#include "engine/hooks.h"

namespace {

// Reference values are held in double, so their own rounding stays far below the float errors
// being measured.
typedef std::complex<double> cd;

// The multi-dimensional DFT with exponent sign * 2 pi i j k / n along each
// dimension, the first dimension fastest.
std::vector<cd> direct_dft(const std::vector<cd> &x, const std::vector<int> &dims, int sign)
{
    // One pass runs per dimension, and each pass feeds the next. inner is the product of the
    // dimensions already done, which is the distance between neighbours along the current one, and
    // outer counts the remaining blocks. For dims {6, 10} the first pass has inner 1 and outer 10,
    // the second inner 6 and outer 1. No entry of dims may be 0, because outer divides by it.
    std::vector<cd> cur = x;
    int total = (int)x.size();
    int inner = 1;
    for (int n : dims) {
        std::vector<cd> out(total);
        int outer = total / (inner * n);
        for (int o = 0; o < outer; o++)
            for (int b = 0; b < inner; b++)
                for (int k = 0; k < n; k++) {
                    cd s = 0;
                    for (int j = 0; j < n; j++) {
                        // Reducing j * k modulo n keeps the angle within one turn, so sin and cos
                        // stay accurate: for n = 10, j = 7, k = 9 the product 63 becomes 3. The
                        // 64-bit product cannot overflow for int indices.
                        double a = sign * 2.0 * M_PI * (double)((long long)j * k % n) / n;
                        s += cur[(o * n + j) * inner + b] * cd(cos(a), sin(a));
                    }
                    out[(o * n + k) * inner + b] = s;
                }
        // Each output needs all n inputs of its line, so results go to out and replace cur only
        // once the pass is complete.
        cur = out;
        inner *= n;
    }
    return cur;
}

// re and im are overwritten by the transform under test, while z keeps the same samples in double
// as input for the reference.
struct Field {
    std::vector<float> re, im;
    std::vector<cd> z;
};

// A fixed seed gives the same samples on every run. z is built from the stored floats, so both
// transforms start from identical values.
Field random_field(int total, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Field f;
    for (int i = 0; i < total; i++) {
        f.re.push_back(u(gen));
        f.im.push_back(u(gen));
        f.z.push_back(cd(f.re.back(), f.im.back()));
    }
    return f;
}

// Largest error relative to the largest magnitude of the expected result.
double rel_error(const std::vector<float> &re, const std::vector<float> &im,
                 const std::vector<cd> &want, double scale = 1.0)
{
    double err = 0, big = 0;
    for (size_t i = 0; i < want.size(); i++) {
        cd w = want[i] * scale;
        err = std::max(err, std::abs(cd(re[i], im[i]) - w));
        big = std::max(big, std::abs(w));
    }
    // The expected result needs at least one nonzero value; with all zeros the quotient is NaN or
    // infinite and the EXPECT_LT in the callers fails.
    return err / big;
}

std::vector<int> factors_of(int n)
{
    int f[64], sq;
    int c = fft_factorize(n, f, 64, &sq);
    return std::vector<int>(f, f + std::min(c, 64));
}

TEST(Fft, FactorListsOfTheExampleLengths)
{
    // square counts the leading factors that are mirrored at the end of the list. 200 gives 5, 2,
    // then a middle 2, then 2, 5, so it is 2; 48 gives 4, 3, 4, so it is 1. A lone 4 has no
    // partner and counts 0.
    struct { int n; std::vector<int> f; int square; } rows[] = {
        {16, {4, 4}, 1},          {8, {2, 2, 2}, 1},        {12, {2, 3, 2}, 1},
        {48, {4, 3, 4}, 1},       {200, {5, 2, 2, 2, 5}, 2}, {256, {4, 4, 4, 4}, 2},
        {257, {257}, 0},          {30, {2, 3, 5}, 0},       {1000, {5, 2, 2, 5, 2, 5}, 2},
        {1024, {4, 4, 4, 4, 4}, 2}, {2048, {4, 4, 2, 2, 2, 4, 4}, 3}, {1021, {1021}, 0},
        {1, {}, 0},               {2, {2}, 0},              {4, {4}, 0},
        {9, {3, 3}, 1},           {147, {7, 3, 7}, 1},      {2 * 1000003, {2, 1000003}, 0},
    };
    for (auto &r : rows) {
        // Starting sq at -1 exposes a call that never writes it, since no row expects that value.
        int f[64], sq = -1;
        int c = fft_factorize(r.n, f, 64, &sq);
        EXPECT_EQ(std::vector<int>(f, f + c), r.f) << r.n;
        EXPECT_EQ(sq, r.square) << r.n;
        long long prod = 1;
        for (int i = 0; i < c; i++)
            prod *= f[i];
        EXPECT_EQ(prod, r.n < 1 ? 1 : r.n);
    }
}

TEST(Fft, ElevenFactorLimit)
{
    // 2^22 is eleven 4s. 2^23 is five 4s, three 2s and five 4s, which makes thirteen, so one more
    // doubling crosses the limit.
    EXPECT_EQ(factors_of(1 << 22).size(), 11u);
    EXPECT_EQ(factors_of(1 << 23).size(), 13u);
    int smallest = 8 * 19683;   // 2^3 x 3^9
    EXPECT_EQ(factors_of(smallest).size(), 12u);
    // Below it every length fits (a sweep of the whole range up to it).
    for (int n = 1; n < smallest; n++)
        ASSERT_LE(factors_of(n).size(), 11u) << n;

    // A refused length leaves its dimension unchanged and says so on stderr.
    std::vector<float> re(smallest, 1.0f), im(smallest, 0.5f);
    int dims[] = {smallest, 0};
    // Capturing has to begin before the call, as the refusal is checked by its exact text as well
    // as by the return value.
    testing::internal::CaptureStderr();
    EXPECT_EQ(fftnf(1, dims, re.data(), im.data(), 1, 1.0), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Error: fftradixf() - exceeded number of factors\n"
                   "Error: fftradixf() - insufficient memory.\n");
    for (int i = 0; i < smallest; i++)
        ASSERT_TRUE(re[i] == 1.0f && im[i] == 0.5f);
}

TEST(Fft, MatchesDirectDftForEveryLengthUpTo130)
{
    for (int n = 1; n <= 130; n++)
        for (int sign : {1, -1}) {
            // The seed depends on n but not on sign, so both directions of a length see the same
            // samples.
            Field f = random_field(n, 17u + n);
            int dims[] = {n, 0};
            ASSERT_EQ(fftnf(1, dims, f.re.data(), f.im.data(), sign, 1.0), 0);
            EXPECT_LT(rel_error(f.re, f.im, direct_dft(f.z, {n}, sign)), 2e-6) << n << " " << sign;
        }
}

TEST(Fft, MatchesDirectDftForMixedAndLargeLengths)
{
    // The list mixes prime powers such as 243 and 343, the prime 257, and products of distinct
    // primes such as 2310 = 2 x 3 x 5 x 7 x 11.
    for (int n : {200, 210, 243, 256, 257, 343, 420, 625, 1000, 1001, 1024, 1155, 2048, 2310}) {
        Field f = random_field(n, 99u + n);
        int dims[] = {n, 0};
        ASSERT_EQ(fftnf(1, dims, f.re.data(), f.im.data(), 1, 1.0), 0);
        EXPECT_LT(rel_error(f.re, f.im, direct_dft(f.z, {n}, 1)), 1e-5) << n;
    }
}

// A unit sample at index 1 turns into e^(sign 2 pi i k / n): checked at
// every 997th output of long transforms (eleven factors; seven distinct
// primes, so the middle permutation has seven digits).
TEST(Fft, LongLengthsOfManyFactors)
{
    // A direct DFT costs n squared steps, about 1.8e13 for 2^22, so these lengths are checked
    // against a closed form instead.
    for (int n : {1 << 22, 510510, 3 * 3 * 5 * 5 * 7 * 7 * 11}) {
        std::vector<float> re(n, 0.0f), im(n, 0.0f);
        re[1] = 1.0f;
        int dims[] = {n, 0};
        ASSERT_EQ(fftnf(1, dims, re.data(), im.data(), -1, 1.0), 0);
        double err = 0;
        for (int k = 0; k < n; k += 997) {
            double a = -2.0 * M_PI * (double)k / n;
            // The expected values have magnitude 1, so this absolute error is also the relative
            // one.
            err = std::max(err, std::abs(cd(re[k], im[k]) - cd(cos(a), sin(a))));
        }
        EXPECT_LT(err, 2e-6) << n;
    }
}

TEST(Fft, MultiDimensionalAndStrided)
{
    std::vector<std::vector<int>> shapes = {{6, 10}, {200, 3}, {3, 257}, {4, 6, 5}, {1, 12},
                                            {12, 1}, {30, 30}, {16, 48}, {7, 1, 9}};
    for (auto &dims : shapes) {
        int total = 1;
        for (int d : dims)
            total *= d;
        for (int sign : {1, -1}) {
            Field f = random_field(total, 5u * total);
            // fftnf gets a copy ending in 0, while dims stays without it because direct_dft would
            // divide by that 0.
            std::vector<int> d0(dims);
            d0.push_back(0);
            ASSERT_EQ(fftnf((int)dims.size(), d0.data(), f.re.data(), f.im.data(), sign, 1.0), 0);
            EXPECT_LT(rel_error(f.re, f.im, direct_dft(f.z, dims, sign)), 2e-6);
        }
    }
    // |sign| is the distance between elements: interleaved samples with
    // untouched gaps between them.
    Field f = random_field(60, 3);
    // The filler 7 lies outside the sample range of -1 to 1, so a sample written into a gap would
    // show.
    std::vector<float> re(180, 7.0f), im(180, 7.0f);
    for (int i = 0; i < 60; i++) {
        re[3 * i] = f.re[i];
        im[3 * i] = f.im[i];
    }
    int dims[] = {6, 10, 0};
    // -3 combines a step of 3 with a negative exponent: sample 8 sits at index 24, and the
    // reference uses sign -1.
    ASSERT_EQ(fftnf(2, dims, re.data(), im.data(), -3, 1.0), 0);
    std::vector<float> r2, i2;
    for (int i = 0; i < 180; i++) {
        if (i % 3) {
            ASSERT_EQ(re[i], 7.0f);
            ASSERT_EQ(im[i], 7.0f);
        } else {
            r2.push_back(re[i]);
            i2.push_back(im[i]);
        }
    }
    EXPECT_LT(rel_error(r2, i2, direct_dft(f.z, {6, 10}, -1)), 2e-6);
}

TEST(Fft, ScalingAndRoundTrip)
{
    // The rows cover three cases for the 6 x 10 field: 0 and 1 leave the result unscaled, 4
    // divides by 4, and negative values divide by the 60 elements (-1, -0.5) or by their square
    // root (-2, -1.5).
    struct { double s; double factor; } rows[] = {
        {0.0, 1.0}, {1.0, 1.0}, {4.0, 0.25}, {-1.0, 1.0 / 60}, {-0.5, 1.0 / 60},
        {-2.0, 1.0 / sqrt(60.0)}, {-1.5, 1.0 / sqrt(60.0)},
    };
    for (auto &r : rows) {
        Field f = random_field(60, 11);
        int dims[] = {6, 10, 0};
        ASSERT_EQ(fftnf(2, dims, f.re.data(), f.im.data(), 1, r.s), 0);
        EXPECT_LT(rel_error(f.re, f.im, direct_dft(f.z, {6, 10}, 1), r.factor), 2e-6) << r.s;
    }
    for (auto dims : {std::vector<int>{200, 200}, {257, 3}, {1, 1000}, {1021, 2}}) {
        int total = dims[0] * dims[1];
        Field f = random_field(total, 21);
        int d[] = {dims[0], dims[1], 0};
        // Forward and backward together multiply the data by the element count. Scaling each by 1
        // / sqrt(total) cancels that: for 200 x 200 each call divides by 200, and together they
        // divide by 40000.
        ASSERT_EQ(fftnf(2, d, f.re.data(), f.im.data(), 1, -2.0), 0);
        ASSERT_EQ(fftnf(2, d, f.re.data(), f.im.data(), -1, -2.0), 0);
        double err = 0;
        for (int i = 0; i < total; i++)
            err = std::max(err, std::abs(cd(f.re[i], f.im[i]) - f.z[i]));
        EXPECT_LT(err, 2e-5) << dims[0] << "x" << dims[1];
    }
}

TEST(Fft, DimensionErrors)
{
    std::vector<float> re(12, 2.0f), im(12, 3.0f);
    // The bad lengths appear first, in the middle and last, alone, or as an empty list where the
    // dimension count is 0 and the first entry already ends it.
    struct { int ndim; std::vector<int> dims; } rows[] = {
        {2, {0, 4, 0}}, {2, {3, -4, 0}}, {0, {0}}, {1, {-1, 0}}, {3, {2, 0, 3, 0}},
    };
    for (auto &r : rows) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(fftnf(r.ndim, r.dims.data(), re.data(), im.data(), 1, 1.0), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: fftnf() - dimension error\n");
    }
    // All rows share the same arrays, so one check after the loop shows that none of the refused
    // calls changed the data.
    for (int i = 0; i < 12; i++)
        ASSERT_TRUE(re[i] == 2.0f && im[i] == 3.0f);
    // Number of dimensions 0: the lengths up to the first 0.
    Field f = random_field(12, 4);
    int dims[] = {3, 4, 0};
    ASSERT_EQ(fftnf(0, dims, f.re.data(), f.im.data(), 1, 1.0), 0);
    EXPECT_LT(rel_error(f.re, f.im, direct_dft(f.z, {3, 4}, 1)), 2e-6);
}

TEST(Fft, WorkArraysSurviveFreeAndGrowth)
{
    // Shrinking, growing, releasing and transforming again all give the
    // same answers (the arrays are reused and rebuilt as needed).
    for (int n : {64, 7, 1000, 11, 64}) {
        Field f = random_field(n, n);
        int dims[] = {n, 0};
        ASSERT_EQ(fftnf(1, dims, f.re.data(), f.im.data(), 1, 1.0), 0);
        EXPECT_LT(rel_error(f.re, f.im, direct_dft(f.z, {n}, 1)), 2e-6);
        // Freeing after the largest length makes the next one, 11, start without work arrays.
        if (n == 1000)
            fftn_free();
    }
    // The general factor's tables follow the direction.
    Field f = random_field(7, 1), g = f;
    int dims[] = {7, 0};
    ASSERT_EQ(fftnf(1, dims, f.re.data(), f.im.data(), 1, 1.0), 0);
    ASSERT_EQ(fftnf(1, dims, g.re.data(), g.im.data(), -1, 1.0), 0);
    EXPECT_LT(rel_error(g.re, g.im, direct_dft(g.z, {7}, -1)), 2e-6);
}

}  // namespace
