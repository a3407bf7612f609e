// The operators with fast loops (vector units, quick passes in double or
// single precision, tiled transposes, block random draws, buffered text
// reading, reused sample buffers) against straightforward one-sample-at-a-
// time references written here, bit for bit, on a table of sizes: one
// sample, one row, one column, odd sizes, sizes just past a block, tiling
// and not.  The fields hold the values the quick paths must hand to their
// exact fallbacks: repeated minima and maxima, values on bin edges, signed
// zeros.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/arith.h"
#include "engine/complex_ops.h"
#include "engine/generators.h"
#include "engine/hf.h"
#include "engine/histogram.h"
#include "engine/hooks.h"
#include "engine/local_ops.h"
#include "engine/neighbours.h"
#include "engine/random.h"
#include "engine/resize.h"
#include "engine/settings.h"
#include "engine/stack_cmds.h"
#include "formats/hf_files.h"

namespace {

std::string said;

struct Size {
    int w, h;
};

const Size sizes[] = {{1, 1},   {1, 7},   {7, 1},    {1, 100}, {100, 1},  {2, 2},  {3, 5},
                      {37, 23}, {64, 64}, {33, 1025}, {1025, 3}, {129, 67}, {4, 9}, {18, 31}};

std::vector<float> bits_of(const float *p, size_t n) { return std::vector<float>(p, p + n); }

// Bitwise equality, so that -0 and +0 or two NaNs of different payloads
// count as different and equal NaNs as equal.
::testing::AssertionResult same_bits(const std::vector<float> &a, const std::vector<float> &b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    for (size_t i = 0; i < a.size(); i++)
        if (memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return ::testing::AssertionFailure()
                   << "sample " << i << ": " << a[i] << " against " << b[i];
    return ::testing::AssertionSuccess();
}

// A field of hard values for the given seed: mostly uniform noise in
// [lo, lo + 1), with runs of the minimum and the maximum, values on the
// edges of 10, 600 and 1000 bins, and a few zeros of either sign.
std::vector<float> hard_field(int w, int h, unsigned seed)
{
    std::vector<float> v((size_t)w * h);
    unsigned s = seed * 2654435761u + 1;
    const float lo = (seed % 3 == 0) ? -0.25f : 0.0f;
    for (size_t i = 0; i < v.size(); i++) {
        s = s * 1664525u + 1013904223u;
        const unsigned kind = (s >> 24) % 16;
        const float u = (float)((s >> 8) & 0xFFFF) / 65536.0f;
        if (kind == 0)
            v[i] = lo;
        else if (kind == 1)
            v[i] = lo + 1.0f;
        else if (kind == 2)
            v[i] = lo + (float)((s >> 8) % 600) / 600.0f;
        else if (kind == 3)
            v[i] = lo + (float)((s >> 8) % 1000) / 1000.0f;
        else if (kind == 4)
            v[i] = (s & 1) ? 0.0f : -0.0f;
        else
            v[i] = lo + u;
    }
    return v;
}

struct Reference : ::testing::Test {
    void SetUp() override
    {
        hooks_reset();
        hooks.msg_tap = [](const char *t) { said += t; };
        said.clear();
        settings_defaults();
        tile_mode = TILE_OFF;
        ASSERT_EQ(stack_init(4), 0);
    }
    void TearDown() override
    {
        stack_init(4);
        hooks_reset();
    }
    HF *push(int w, int h, const std::vector<float> &v, int planes = 1)
    {
        HF *slot = stack_push();
        EXPECT_EQ(hf_new_unset(slot, w, h, planes, "f"), 0);
        memcpy(slot->data, v.data(), v.size() * sizeof(float));
        hf_minmax_of(slot);
        return slot;
    }
    std::vector<float> x_samples()
    {
        HF *x = HF_X;
        return bits_of(x->data, (size_t)x->xsize * x->ysize * (x->complex ? 2 : 1));
    }
};

// ---- references, one sample at a time

void ref_range(const std::vector<float> &v, float *lo, float *hi)
{
    float l = v[0], h = v[0];
    for (size_t i = 1; i < v.size(); i++) {
        if (v[i] < l)
            l = v[i];
        if (v[i] > h)
            h = v[i];
    }
    *lo = l;
    *hi = h;
}

float ref_at(const std::vector<float> &v, int w, int h, int c, int r, int wrap)
{
    return v[(size_t)nb_index(r, h, wrap) * w + nb_index(c, w, wrap)];
}

std::vector<float> ref_smooth(const std::vector<float> &v, int w, int h, int wrap, double k)
{
    std::vector<float> out(v.size());
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const float s = v[(size_t)r * w + c];
            const double m = 0.25 * ((double)ref_at(v, w, h, c - 1, r, wrap) + ref_at(v, w, h, c, r - 1, wrap) +
                                     ref_at(v, w, h, c + 1, r, wrap) + ref_at(v, w, h, c, r + 1, wrap));
            out[(size_t)r * w + c] = (float)(s + k * (m - s));
        }
    return out;
}

std::vector<float> ref_diff(const std::vector<float> &v, int w, int h, int wrap, int second)
{
    std::vector<float> out(v.size());
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const float s = v[(size_t)r * w + c];
            const float left = ref_at(v, w, h, c - 1, r, wrap), right = ref_at(v, w, h, c + 1, r, wrap);
            const float up = ref_at(v, w, h, c, r - 1, wrap), down = ref_at(v, w, h, c, r + 1, wrap);
            double dx, dy;
            if (second) {
                dx = s - ((double)left + right) * 0.5;
                dy = s - ((double)up + down) * 0.5;
            } else {
                dx = (double)s - left;
                dy = (double)s - up;
            }
            out[(size_t)r * w + c] = (float)sqrt(dx * dx + dy * dy);
        }
    return out;
}

std::vector<float> ref_rotate(const std::vector<float> &v, int w, int h, int angle)
{
    std::vector<float> out(v.size());
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const float s = v[(size_t)r * w + c];
            if (angle == 90)
                out[(size_t)c * h + (h - 1 - r)] = s;
            else if (angle == 180)
                out[(size_t)(h - 1 - r) * w + (w - 1 - c)] = s;
            else
                out[(size_t)(w - 1 - c) * h + r] = s;
        }
    return out;
}

// Counts of hh_hist in extended precision; -1 in place of the counts when
// the range check fails.
std::vector<int> ref_hist(const std::vector<float> &v, float mn, float mx, int bins)
{
    std::vector<int> count(bins, 0);
    const float f = (float)(0.999999L / ((long double)mx - (long double)mn));
    for (float s : v) {
        const long double e = ((long double)s - mn) * f;
        if (!(e >= 0.0L && e <= 1.0L))
            return std::vector<int>(1, -1);
        const long long idx = (long long)(double)(e * bins);
        if (idx >= bins)
            return std::vector<int>(1, -1);
        count[idx]++;
    }
    return count;
}

// equalize in extended precision; empty when the range check fails.
std::vector<float> ref_equalize(const std::vector<float> &v, float fmn, float fmx, int B, double amount)
{
    const double mn = fmn, mx = fmx, range = mx - mn;
    std::vector<int> count(B + 1, 0);
    std::vector<float> t(v.size()), map(B + 1);
    for (size_t i = 0; i < v.size(); i++) {
        const double s = v[i];
        const long double ti = ((long double)s - mn) / range;
        const long double k = ti * B;
        if (!(s >= mn && s <= mx) || !(k >= 0.0L && k <= (long double)B))
            return {};
        count[(long long)(double)k]++;
        t[i] = (float)ti;
    }
    const double S = (double)(v.size() - (size_t)count[B]);
    long long below = 0;
    for (int i = 0; i <= B; i++) {
        const double lin = (double)i / B;
        const double r = (float)(below / S);
        map[i] = (float)(lin + amount * (r - lin));
        below += count[i];
    }
    for (size_t i = 0; i < v.size(); i++) {
        const double hh = (double)B * t[i];
        int k = (int)hh;
        if (k > B - 1)
            k = B - 1;
        const double f = hh - k;
        t[i] = (float)(mn + range * ((1.0 - f) * map[k] + f * map[k + 1]));
    }
    return t;
}

std::vector<float> ref_rescale(const std::vector<float> &v, int w, int h, int nx, int ny)
{
    std::vector<float> out((size_t)nx * ny), work(w + 1);
    const long double dy = (long double)h / ny, dx = (long double)w / nx;
    for (int i = 0; i < ny; i++) {
        const long double fy = dy * i;
        long long g = (long long)fy;
        if (g > h - 1)
            g = h - 1;
        const double t = (double)(fy - g);
        const int next = g < h - 1 ? (int)g + 1 : 0;
        for (int j = 0; j < w; j++)
            work[j] = (float)((1.0 - t) * v[(size_t)g * w + j] + t * v[(size_t)next * w + j]);
        work[w] = work[0];
        for (int j = 0; j < nx; j++) {
            const long double fx = dx * j;
            long long k = (long long)fx;
            if (k > w - 1)
                k = w - 1;
            const double s = (double)(fx - k);
            out[(size_t)i * nx + j] = (float)(s * work[k + 1] + (1.0 - s) * work[k]);
        }
    }
    return out;
}

// ---- the operators against them

TEST_F(Reference, RangeScanKeepsTheFirstOfEqualValuesAndSkipsNaN)
{
    for (const Size &z : sizes)
        for (unsigned seed = 0; seed < 4; seed++) {
            std::vector<float> v = hard_field(z.w, z.h, seed);
            if (seed == 1 && v.size() > 40)
                v[17] = NAN;  // passed over
            if (seed == 2)
                v[0] = NAN;   // kept
            if (seed == 3)
                for (size_t i = 0; i < v.size(); i++)
                    v[i] = (i % 5 == 0) ? -0.0f : 0.5f + (float)(i % 7);
            HF *x = push(z.w, z.h, v);
            float lo, hi;
            ref_range(v, &lo, &hi);
            EXPECT_TRUE(same_bits({x->min, x->max}, {lo, hi})) << z.w << " x " << z.h << " seed " << seed;
        }
}

TEST_F(Reference, RangeScanTellsTheSignOfZeroBySampleOrder)
{
    // The first zero (-0, sample 4) lies in a later lane of the vector scan
    // than a later zero of the other sign (sample 18).
    for (float sign : {1.0f, -1.0f}) {
        std::vector<float> v(200);
        for (size_t i = 0; i < v.size(); i++)
            v[i] = sign * (1.0f + (float)(i % 13));
        v[4] = -0.0f;
        v[18] = 0.0f;
        v[150] = -0.0f;
        HF *x = push(20, 10, v);
        float lo, hi;
        ref_range(v, &lo, &hi);
        EXPECT_TRUE(same_bits({x->min, x->max}, {lo, hi})) << sign;
    }
}

// A NaN of the given bits, so that the kept sample can be told apart.
float nan_of(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

TEST_F(Reference, RangeScanAcrossChunksAndLanes)
{
    // Fields longer than the scan's chunks (65536 samples) and of no
    // multiple of a vector or of the lanes, with hard values placed at the
    // ends, in the middle, next to a chunk's edge and in neighbouring
    // lanes: each case against the one-sample-at-a-time scan, bit for bit,
    // the float range of the record and the double range of the picture.
    const float qnan = nan_of(0x7fc01234u), nnan = nan_of(0xffc00077u);
    const float inf = INFINITY;
    struct Place {
        int anchor;  // 0 the start, 1 the first chunk's end, 2 the middle, 3 the end
        long off;
        float v;
    };
    struct Case {
        const char *what;
        float base;  // the samples around: base + noise below 1 (mirrored when negative)
        std::vector<Place> places;
    };
    const Case cases[] = {
        {"nan first", 1.0f, {{0, 0, qnan}, {2, 0, -5.0f}}},
        {"nan last and in the middle", 1.0f, {{3, -1, nnan}, {2, 3, qnan}, {1, 0, qnan}}},
        {"infinities at the ends", 1.0f, {{0, 0, inf}, {3, -1, -inf}}},
        {"infinities inside", 1.0f, {{2, 0, -inf}, {1, -1, inf}, {1, 0, -inf}}},
        {"-0 before +0 in a later lane", 1.0f, {{2, 9, -0.0f}, {2, 14, 0.0f}}},
        {"+0 before -0 in an earlier lane", 1.0f, {{2, 20, 0.0f}, {2, 33, -0.0f}}},
        {"zeros on both sides of a chunk's edge", 1.0f, {{1, -1, -0.0f}, {1, 0, 0.0f}, {1, 2, -0.0f}}},
        {"+0 in one chunk, -0 in the next", 1.0f, {{1, -40, 0.0f}, {1, 40, -0.0f}}},
        {"-0 first of all", 1.0f, {{0, 0, -0.0f}, {0, 5, 0.0f}, {3, -1, 0.0f}}},
        {"+0 last only", 1.0f, {{3, -1, 0.0f}}},
        {"zeros as the maximum", -1.0f, {{2, 4, 0.0f}, {2, 1, -0.0f}, {3, -2, 0.0f}}},
        {"zeros as both ends", 0.0f, {}},
        {"nan beside zeros", 1.0f, {{2, 0, qnan}, {2, 1, -0.0f}, {2, 2, 0.0f}, {3, -1, nnan}}},
    };
    const Size big[] = {{257, 263}, {1, 200003}, {517, 389}, {131075, 1}};
    for (const Size &z : big)
        for (const Case &k : cases) {
            const long n = (long)z.w * z.h;
            std::vector<float> v(n);
            unsigned s = 12345u + (unsigned)n;
            for (long i = 0; i < n; i++) {
                s = s * 1664525u + 1013904223u;
                const float u = (float)((s >> 8) & 0xFFFF) / 65536.0f;
                v[i] = k.base == 0.0f ? ((s >> 30) ? 0.0f : -0.0f) : k.base * (1.0f + u);
            }
            for (const Place &p : k.places) {
                const long at = (p.anchor == 0 ? 0 : p.anchor == 1 ? 65537 : p.anchor == 2 ? n / 2 : n) + p.off;
                v[at] = p.v;
            }
            HF *x = push(z.w, z.h, v);
            float lo, hi;
            ref_range(v, &lo, &hi);
            EXPECT_TRUE(same_bits({x->min, x->max}, {lo, hi})) << k.what << " on " << z.w << " x " << z.h;
            double dlo, dhi;
            ASSERT_EQ(hf_real_range(x, &dlo, &dhi), 0);
            const double want_lo = lo, want_hi = hi;
            EXPECT_EQ(memcmp(&dlo, &want_lo, sizeof dlo), 0) << k.what << " on " << z.w << " x " << z.h;
            EXPECT_EQ(memcmp(&dhi, &want_hi, sizeof dhi), 0) << k.what << " on " << z.w << " x " << z.h;
            // The same samples as the imaginary plane behind a constant real one.
            std::vector<float> both(n, 7.0f);
            both.insert(both.end(), v.begin(), v.end());
            HF *c = push(z.w, z.h, both, 2);
            EXPECT_TRUE(same_bits({c->min, c->max}, {7.0f, 7.0f})) << k.what;
            ASSERT_EQ(hf_imag_range(c, &dlo, &dhi), 0);
            EXPECT_EQ(memcmp(&dlo, &want_lo, sizeof dlo), 0) << "imaginary, " << k.what << " on " << z.w << " x " << z.h;
            EXPECT_EQ(memcmp(&dhi, &want_hi, sizeof dhi), 0) << "imaginary, " << k.what << " on " << z.w << " x " << z.h;
        }
}

TEST_F(Reference, HistogramBinEdgesInSinglePrecision)
{
    // Samples on and beside the edges of every bin, as the extended
    // computation places them.
    for (int bins : {10, 600, 1000})
    for (float mn : {0.125f, 0.1f, -3.7f, 1234.5f}) {
        const float mx = mn * 1.37f + 2.9f;
        const float f = (float)(0.999999L / ((long double)mx - (long double)mn));
        std::vector<float> v = {mn, mx};
        for (int j = 1; j < bins; j++) {
            float e = mn + (float)((double)j / bins / f);
            for (int step = 0; step < 3; step++)
                e = nextafterf(e, 0.0f);
            for (int step = 0; step < 7; step++) {
                v.push_back(e);
                e = nextafterf(e, 1.0f);
            }
        }
        while (v.size() % 8)
            v.push_back(mx);
        HF *x = push(8, (int)v.size() / 8, v);
        ASSERT_EQ(x->min, mn);
        ASSERT_EQ(x->max, mx);
        int *count = nullptr;
        ASSERT_EQ(hh_hist(bins, &count), 0);
        EXPECT_EQ(std::vector<int>(count, count + bins), ref_hist(v, mn, mx, bins)) << bins;
        free(count);
    }
}

TEST_F(Reference, SmoothAndDifferencesMatchTheNeighbourRule)
{
    for (int wrap = 0; wrap < 2; wrap++)
        for (const Size &z : sizes) {
            tile_mode = wrap ? TILE_ON : TILE_OFF;
            const std::vector<float> v = hard_field(z.w, z.h, 5);
            for (double k : {0.5, 1.0, 1.7}) {
                push(z.w, z.h, v);
                ASSERT_EQ(smooth_hf(k), 0);
                EXPECT_TRUE(same_bits(x_samples(), ref_smooth(v, z.w, z.h, wrap, k)))
                    << "smooth " << k << " on " << z.w << " x " << z.h << " wrap " << wrap;
            }
            for (int second = 0; second < 2; second++) {
                push(z.w, z.h, v);
                ASSERT_EQ(diff(second ? "dif2" : "diff"), 0);
                EXPECT_TRUE(same_bits(x_samples(), ref_diff(v, z.w, z.h, wrap, second)))
                    << (second ? "dif2" : "diff") << " on " << z.w << " x " << z.h << " wrap " << wrap;
            }
        }
}

TEST_F(Reference, QuarterAndHalfTurns)
{
    for (const Size &z : sizes)
        for (int angle : {90, 180, 270}) {
            const std::vector<float> v = hard_field(z.w, z.h, 6);
            push(z.w, z.h, v);
            ASSERT_EQ(rotate(angle), 0);
            EXPECT_EQ(HF_X->xsize, angle == 180 ? z.w : z.h);
            EXPECT_TRUE(same_bits(x_samples(), ref_rotate(v, z.w, z.h, angle)))
                << angle << " on " << z.w << " x " << z.h;
        }
}

TEST_F(Reference, QuarterTurnsIntoResultsOfEveryAlignment)
{
    // The turn's blocks, the block column moved back to the right edge,
    // the bands above and below the whole blocks and the stores past the
    // cache that large results get (every result row on a vector boundary
    // only after the right first row), each into a buffer at every offset
    // within a vector, against the one-sample-at-a-time turn; samples of
    // every kind, NaNs of distinct bits among them, and nothing written
    // beside the result.
    struct Case {
        int w, h;
        int offsets;  // destination offsets 0 .. offsets - 1, in samples
    };
    const Case cases[] = {{3, 3, 2},       {8, 8, 8},       {9, 8, 8},       {8, 9, 8},
                          {13, 11, 8},     {4, 40, 8},      {40, 5, 8},      {33, 17, 8},
                          {16, 16, 16},    {37, 64, 16},    {64, 37, 8},     {15, 100, 4},
                          {1030, 1032, 2}, {2049, 1025, 2}, {2048, 1031, 2}, {1553, 2048, 16},
                          {1552, 2056, 8}, {1551, 2052, 4}, {200000, 16, 4}};
    const float sentinel = nan_of(0x7fbadbadu);
    for (const Case &k : cases) {
        const size_t n = (size_t)k.w * k.h;
        std::vector<float> v(n);
        for (size_t i = 0; i < n; i++)
            v[i] = i % 7 == 3 ? nan_of(0x7fc00000u | (uint32_t)i) : i % 11 == 5 ? -0.0f : (float)i;
        for (int angle : {90, 270}) {
            const std::vector<float> want = ref_rotate(v, k.w, k.h, angle);
            for (int off = 0; off < k.offsets; off++) {
                std::vector<float> buf(n + 16, sentinel);
                turn_quarter(v.data(), buf.data() + off, k.w, k.h, angle == 90);
                EXPECT_TRUE(same_bits(bits_of(buf.data() + off, n), want))
                    << angle << " on " << k.w << " x " << k.h << " at offset " << off;
                std::vector<float> around(buf.begin(), buf.begin() + off);
                around.insert(around.end(), buf.begin() + off + n, buf.end());
                EXPECT_TRUE(same_bits(around, std::vector<float>(around.size(), sentinel)))
                    << angle << " on " << k.w << " x " << k.h << " at offset " << off;
            }
        }
    }
}

TEST_F(Reference, HistogramCountsMatchExtendedPrecision)
{
    for (const Size &z : sizes)
        for (unsigned seed = 0; seed < 3; seed++)
            for (int bins : {10, 600, 1000}) {
                const std::vector<float> v = hard_field(z.w, z.h, seed);
                HF *x = push(z.w, z.h, v);
                if (x->min == x->max)
                    continue;
                int *count = nullptr;
                ASSERT_EQ(hh_hist(bins, &count), 0);
                const std::vector<int> got(count, count + bins);
                free(count);
                EXPECT_EQ(got, ref_hist(v, x->min, x->max, bins))
                    << bins << " bins on " << z.w << " x " << z.h << " seed " << seed;
            }
}

TEST_F(Reference, HistogramRefusesAStaleRangeAsBefore)
{
    std::vector<float> v = hard_field(64, 64, 1);
    HF *x = push(64, 64, v);
    x->data[2000] = x->max + 0.5f;
    int *count = nullptr;
    EXPECT_EQ(hh_hist(600, &count), 1);
    EXPECT_EQ(count, nullptr);
    EXPECT_NE(said.find("hh_hist: internal error: min/max inaccurate\n"), std::string::npos);
}

TEST_F(Reference, EqualizeMatchesExtendedPrecision)
{
    for (const Size &z : sizes)
        for (unsigned seed = 0; seed < 3; seed++)
            for (int B : {7, 1000})
                for (double amount : {1.0, 0.3, -0.5}) {
                    histbins = B;
                    const std::vector<float> v = hard_field(z.w, z.h, seed);
                    HF *x = push(z.w, z.h, v);
                    if (x->min == x->max)
                        continue;
                    const std::vector<float> want = ref_equalize(v, x->min, x->max, B, amount);
                    ASSERT_EQ(equalize(amount), want.empty() ? 1 : 0);
                    if (!want.empty()) {
                        EXPECT_TRUE(same_bits(x_samples(), want))
                            << B << " bins, amount " << amount << " on " << z.w << " x " << z.h;
                        float lo, hi;
                        ref_range(want, &lo, &hi);
                        EXPECT_TRUE(same_bits({HF_X->min, HF_X->max}, {lo, hi}))
                            << "range after " << B << " bins, amount " << amount << " on " << z.w << " x " << z.h;
                    }
                }
}

TEST_F(Reference, EqualizePlacesSamplesNextToAFloatMidpoint)
{
    // Ranges and samples whose place in the range, (v - min) / range,
    // computed in double precision lands on a midpoint between two floats
    // while the extended quotient lies to one side of it.
    struct Case {
        float mn, mx, v;
    };
    const Case cases[] = {{0x1.99999ap-4f, 0x1.d3e93p+1f, 0x1.53b194p+0f},
                          {0x1.99999ap-4f, 0x1.75cea2p+2f, 0x1.4bbdacp+1f}};
    for (const Case &c : cases) {
        std::vector<float> v(64);
        for (size_t i = 0; i < v.size(); i++)
            v[i] = c.mn + (c.mx - c.mn) * (float)(i % 9) / 9.0f;
        v[5] = c.mn;
        v[11] = c.mx;
        for (size_t i : {0, 3, 17, 30, 63})
            v[i] = c.v;
        for (int B : {7, 1000})
            for (double amount : {0.0, 0.3, 1.0}) {
                histbins = B;
                push(8, 8, v);
                const std::vector<float> want = ref_equalize(v, c.mn, c.mx, B, amount);
                ASSERT_FALSE(want.empty());
                ASSERT_EQ(equalize(amount), 0);
                EXPECT_TRUE(same_bits(x_samples(), want)) << c.v << " with " << B << " bins, amount " << amount;
            }
    }
}

TEST_F(Reference, EqualizeCountsSamplesOnBinEdges)
{
    // Samples on and beside the edges of every bin: a sample counted in the
    // wrong bin moves the map and so the results.
    for (int B : {10, 600, 1000})
        for (float mn : {0.125f, 0.1f, -3.7f, 1234.5f}) {
            const float mx = mn * 1.37f + 2.9f;
            const double range = (double)mx - mn;
            std::vector<float> v = {mn, mx};
            for (int j = 1; j < B; j++) {
                float e = (float)(mn + range * j / B);
                for (int step = 0; step < 3; step++)
                    e = nextafterf(e, -1e30f);
                for (int step = 0; step < 7; step++) {
                    v.push_back(e);
                    e = nextafterf(e, 1e30f);
                }
            }
            while (v.size() % 8)
                v.push_back(mx);
            histbins = B;
            HF *x = push(8, (int)v.size() / 8, v);
            ASSERT_EQ(x->min, mn);
            ASSERT_EQ(x->max, mx);
            const std::vector<float> want = ref_equalize(v, mn, mx, B, 1.0);
            ASSERT_FALSE(want.empty());
            ASSERT_EQ(equalize(1.0), 0);
            EXPECT_TRUE(same_bits(x_samples(), want)) << B << " bins from " << mn;
        }
}

TEST_F(Reference, EqualizeRefusesAStaleRangeAndKeepsX)
{
    std::vector<float> v = hard_field(40, 30, 2);
    HF *x = push(40, 30, v);
    x->data[1111] = x->min - 0.125f;
    const std::vector<float> before = x_samples();
    EXPECT_EQ(equalize(1.0), 1);
    EXPECT_TRUE(same_bits(x_samples(), before));
    EXPECT_NE(said.find("equalize internal error! HF min/max inaccurate.\n"), std::string::npos);
}

TEST_F(Reference, EqualizeRangeComesFromTheResultsWhereTheStoredRangeIsWide)
{
    // A stored range wider than the samples, and fields whose extremes are
    // zeros of either sign: the result's range is still that of its samples.
    struct Case {
        float widen_lo, widen_hi;
        float zero;  // written over a few samples, with the range made to end there
    };
    const Case cases[] = {{0.25f, 0.0f, 1.0f}, {0.0f, 0.5f, 1.0f}, {0.0f, 0.0f, -0.0f}, {0.0f, 0.0f, 0.0f}};
    for (const Case &c : cases)
        for (double amount : {1.0, 0.3, 0.0}) {
            histbins = 1000;
            std::vector<float> v = hard_field(40, 30, 1);
            if (c.zero != 1.0f) {
                for (float &s : v)
                    s = std::fabs(s);
                for (size_t i : {0, 7, 400, 1199})
                    v[i] = c.zero;
                v[3] = -0.0f;
                v[9] = 0.0f;
            }
            HF *x = push(40, 30, v);
            x->min -= c.widen_lo;
            x->max += c.widen_hi;
            const float mn = x->min, mx = x->max;
            const std::vector<float> want = ref_equalize(v, mn, mx, 1000, amount);
            ASSERT_FALSE(want.empty());
            ASSERT_EQ(equalize(amount), 0);
            EXPECT_TRUE(same_bits(x_samples(), want));
            float lo, hi;
            ref_range(want, &lo, &hi);
            EXPECT_TRUE(same_bits({HF_X->min, HF_X->max}, {lo, hi}))
                << "widened by " << c.widen_lo << ", " << c.widen_hi << ", amount " << amount;
        }
}

// Full-precision samples of a few shapes: every float of a range can
// occur, so results land next to midpoints between two floats, next to
// zero and on tiny places in the range as often as they would in a field
// of real data.
std::vector<float> shaped_field(size_t n, int shape, unsigned seed)
{
    std::vector<float> v(n);
    unsigned s = seed * 2654435761u + 7;
    auto draw = [&]() {
        s = s * 1664525u + 1013904223u;
        return (float)(s >> 8) * 0x1p-24f;
    };
    for (size_t i = 0; i < n; i++) {
        const float u = draw();
        switch (shape) {
        case 0:  // uniform in 0 .. 1
            v[i] = u;
            break;
        case 1:  // symmetric about zero: results near 0
            v[i] = 2.0f * u - 1.0f;
            break;
        case 2:  // tiny samples beside ordinary ones: places below 2^-100
            v[i] = (i % 3 == 0) ? u * 0x1p-110f : (i % 3 == 1) ? u * 0x1p-140f : u;
            break;
        case 3:  // a narrow range far from zero
            v[i] = 1000.0f + u * 0.001f;
            break;
        default:  // bell-shaped, the mean of four draws
            v[i] = (u + draw() + draw() + draw()) * 0.25f;
            break;
        }
    }
    return v;
}

TEST_F(Reference, EqualizeMatchesExtendedPrecisionOnFullPrecisionFields)
{
    for (int shape = 0; shape < 5; shape++)
        for (int B : {7, 1000, 65536})
            for (double amount : {1.0, 0.3, -0.5, 2.5}) {
                histbins = B;
                // 257 x 199 samples, no multiple of any vector or block.
                const std::vector<float> v = shaped_field(257 * 199, shape, (unsigned)(B + shape));
                HF *x = push(257, 199, v);
                const std::vector<float> want = ref_equalize(v, x->min, x->max, B, amount);
                ASSERT_FALSE(want.empty());
                ASSERT_EQ(equalize(amount), 0);
                EXPECT_TRUE(same_bits(x_samples(), want)) << "shape " << shape << ", " << B << " bins, amount " << amount;
                float lo, hi;
                ref_range(want, &lo, &hi);
                EXPECT_TRUE(same_bits({HF_X->min, HF_X->max}, {lo, hi})) << "range, shape " << shape;
            }
}

TEST_F(Reference, PlateausOnBinEdgesAreCountedAsTheirFirstSample)
{
    // Runs of one value on (and a step beside) a bin's edge, which the
    // quick pass leaves to the extended one, broken by other values.
    for (int B : {10, 1000})
        for (float mn : {0.0f, -3.7f}) {
            const float mx = mn + 1.0f;
            std::vector<float> v;
            for (int j = 1; j < B; j += 7)
                for (int step = -1; step <= 1; step++) {
                    float e = (float)(mn + (double)j / B);
                    e = step < 0 ? nextafterf(e, -1e30f) : step > 0 ? nextafterf(e, 1e30f) : e;
                    v.insert(v.end(), 37 + j % 5, e);
                    v.push_back(mn + 0.3f);
                }
            v.push_back(mn);
            v.push_back(mx);
            while (v.size() % 16)
                v.push_back(mx);
            histbins = B;
            HF *x = push(16, (int)v.size() / 16, v);
            int *count = nullptr;
            ASSERT_EQ(hh_hist(B, &count), 0);
            EXPECT_EQ(std::vector<int>(count, count + B), ref_hist(v, mn, mx, B)) << B << " bins from " << mn;
            free(count);
            const std::vector<float> want = ref_equalize(v, x->min, x->max, B, 1.0);
            ASSERT_FALSE(want.empty());
            ASSERT_EQ(equalize(1.0), 0);
            EXPECT_TRUE(same_bits(x_samples(), want)) << B << " bins from " << mn;
        }
}

TEST_F(Reference, CountsRefuseSamplesJustOutsideTheStoredRange)
{
    // One sample a step outside the stored range, or not a number, in the
    // middle of a block of the counting pass.
    struct Case {
        const char *what;
        int where;  // 0 below the minimum, 1 above the maximum, 2 NaN
    };
    const Case cases[] = {{"below", 0}, {"above", 1}, {"nan", 2}};
    for (const Case &c : cases)
        for (int eq = 0; eq < 2; eq++) {
            std::vector<float> v = hard_field(64, 64, 4);
            HF *x = push(64, 64, v);
            float &s = x->data[1500];
            s = c.where == 0 ? nextafterf(x->min, -1e30f) : c.where == 1 ? nextafterf(x->max, 1e30f) : NAN;
            const std::vector<float> before = x_samples();
            said.clear();
            if (eq) {
                EXPECT_EQ(equalize(1.0), 1) << c.what;
                EXPECT_NE(said.find("equalize internal error! HF min/max inaccurate.\n"), std::string::npos) << c.what;
            } else {
                // The histogram keeps the largest value a little inside its
                // last bin, so a sample a step above the maximum is counted
                // there, as the extended computation does.
                const std::vector<int> want = ref_hist(before, x->min, x->max, 600);
                int *count = nullptr;
                if (want.size() == 1) {
                    EXPECT_EQ(hh_hist(600, &count), 1) << c.what;
                    EXPECT_EQ(count, nullptr);
                    EXPECT_NE(said.find("hh_hist: internal error: min/max inaccurate\n"), std::string::npos)
                        << c.what;
                } else {
                    ASSERT_EQ(hh_hist(600, &count), 0) << c.what;
                    EXPECT_EQ(std::vector<int>(count, count + 600), want) << c.what;
                    free(count);
                }
            }
            EXPECT_TRUE(same_bits(x_samples(), before)) << c.what;
        }
}

TEST_F(Reference, RescaleMatchesTheRowBlend)
{
    for (const Size &z : sizes)
        for (Size to : {Size{z.w, z.h}, Size{2 * z.w + 1, z.h}, Size{z.w / 2 + 1, 3 * z.h}, Size{5, 1}}) {
            const std::vector<float> v = hard_field(z.w, z.h, 7);
            push(z.w, z.h, v);
            ASSERT_EQ(rescale(to.w, to.h), 0);
            EXPECT_TRUE(same_bits(x_samples(), ref_rescale(v, z.w, z.h, to.w, to.h)))
                << z.w << " x " << z.h << " to " << to.w << " x " << to.h;
        }
}

TEST_F(Reference, TwoFieldOperationsInYsSamples)
{
    for (int wrap = 0; wrap < 2; wrap++)
        for (const Size &z : sizes) {
            tile_mode = wrap ? TILE_ON : TILE_OFF;
            const std::vector<float> b = hard_field(z.w, z.h, 8);
            const int xw = z.w > 2 ? z.w - 2 : z.w, xh = z.h > 1 ? z.h - 1 : z.h;
            const std::vector<float> a = hard_field(xw, xh, 9);
            const int xoff = z.w > 2 ? 2 : 0, yoff = z.h > 1 ? 1 : 0;
            for (const char *op : {"add", "mul", "comneg"}) {
                ASSERT_EQ(stack_init(4), 0);
                push(z.w, z.h, b);
                push(xw, xh, a);
                ASSERT_EQ(composit(op, xoff, yoff, 0.0), 0);
                std::vector<float> want = b;
                for (int r = 0; r < xh; r++)
                    for (int c = 0; c < xw; c++) {
                        int tr = r + yoff, tc = c + xoff;
                        if (tr >= z.h || tc >= z.w) {
                            if (!wrap)
                                continue;
                            tr = tr >= z.h ? tr - z.h : tr;
                            tc = tc >= z.w ? tc - z.w : tc;
                        }
                        const double x = a[(size_t)r * xw + c], y = b[(size_t)tr * z.w + tc];
                        const double res = op[0] == 'a' ? y + x : op[0] == 'm' ? y * x : (x < y ? x : y);
                        want[(size_t)tr * z.w + tc] = (float)res;
                    }
                EXPECT_TRUE(same_bits(x_samples(), want)) << op << " on " << z.w << " x " << z.h;
                EXPECT_STREQ(HF_X->name, op);
                EXPECT_EQ(stack_run_length(), 1);
            }
        }
}

TEST_F(Reference, RealXOnComplexYKeepsYsImaginaryPlane)
{
    std::vector<float> y = hard_field(9, 4, 1), yi = hard_field(9, 4, 2);
    y.insert(y.end(), yi.begin(), yi.end());
    push(9, 4, y, 2);
    const std::vector<float> x = hard_field(9, 4, 3);
    push(9, 4, x);
    ASSERT_EQ(composit("add", 0, 0, 0.0), 0);
    std::vector<float> want = y;
    for (size_t i = 0; i < x.size(); i++)
        want[i] = (float)((double)y[i] + x[i]);
    EXPECT_EQ(HF_X->complex, 1);
    EXPECT_TRUE(same_bits(x_samples(), want));
}

TEST_F(Reference, CjoinPutsXAndYIntoOneComplexField)
{
    const std::vector<float> y = hard_field(13, 6, 4), x = hard_field(13, 6, 5);
    push(13, 6, hard_field(13, 6, 6));  // stays below
    push(13, 6, y);
    push(13, 6, x);
    ASSERT_EQ(c_join(), 0);
    std::vector<float> want = x;
    want.insert(want.end(), y.begin(), y.end());
    EXPECT_TRUE(same_bits(x_samples(), want));
    EXPECT_STREQ(HF_X->name, "cjoin");
    EXPECT_EQ(stack_run_length(), 2);
}

TEST_F(Reference, KindChangesInPlaceKeepEverySample)
{
    // cjoin, csplit, cswap and cdiff work in X's own block, moving planes
    // in stretches of 2^20 samples: sizes of one stretch and of several.
    struct Size {
        int w, h;
    };
    for (Size z : {Size{13, 6}, Size{1100, 1000}}) {
        SCOPED_TRACE(z.w);
        const size_t n = (size_t)z.w * z.h;
        const std::vector<float> x = hard_field(z.w, z.h, 7), y = hard_field(z.w, z.h, 8);
        std::vector<float> both = x;
        both.insert(both.end(), y.begin(), y.end());
        // A full ring: csplit's second push drops the oldest field.
        push(z.w, z.h, hard_field(z.w, z.h, 9));
        push(z.w, z.h, hard_field(z.w, z.h, 10));
        push(z.w, z.h, y);
        push(z.w, z.h, x);
        ASSERT_EQ(c_join(), 0);
        EXPECT_TRUE(same_bits(x_samples(), both));
        ASSERT_EQ(stack_run_length(), 3);
        push(z.w, z.h, hard_field(z.w, z.h, 11));
        ASSERT_EQ(stack_swap(), 0);
        ASSERT_EQ(csplit(), 0);
        EXPECT_TRUE(same_bits(x_samples(), x));
        EXPECT_STREQ(HF_X->name, "real");
        EXPECT_FALSE(HF_X->complex);
        EXPECT_TRUE(same_bits(bits_of(HF_Y->data, n), y));
        EXPECT_STREQ(HF_Y->name, "imag");
        EXPECT_TRUE(same_bits(bits_of(stack_at(2)->data, n), hard_field(z.w, z.h, 11)));
        EXPECT_TRUE(same_bits(bits_of(stack_at(3)->data, n), hard_field(z.w, z.h, 10)));
        float lo, hi;
        ref_range(y, &lo, &hi);
        EXPECT_EQ(HF_Y->min, lo);
        EXPECT_EQ(HF_Y->max, hi);
        // cswap of a real X: zeros, then X's samples.
        ASSERT_EQ(cswap(), 0);
        std::vector<float> swapped(n, 0.0f);
        swapped.insert(swapped.end(), x.begin(), x.end());
        EXPECT_TRUE(same_bits(x_samples(), swapped));
        ASSERT_EQ(stack_pop(), 0);
        // cdiff: left and upper differences of the real plane, clamped or
        // wrapped at the first column and row.
        for (int wrap : {0, 1}) {
            tile_mode = wrap ? TILE_ON : TILE_OFF;
            std::vector<float> want(2 * n);
            for (int r = 0; r < z.h; r++)
                for (int c = 0; c < z.w; c++) {
                    const float v = y[(size_t)r * z.w + c];
                    const int lc = c > 0 ? c - 1 : wrap ? z.w - 1 : 0;
                    const int ur = r > 0 ? r - 1 : wrap ? z.h - 1 : 0;
                    want[(size_t)r * z.w + c] = v - y[(size_t)r * z.w + lc];
                    want[n + (size_t)r * z.w + c] = v - y[(size_t)ur * z.w + c];
                }
            push(z.w, z.h, y);
            ASSERT_EQ(cdiff(), 0);
            EXPECT_TRUE(same_bits(x_samples(), want)) << "wrap " << wrap;
            EXPECT_STREQ(HF_X->name, "cdiff");
            std::vector<float> y_first = y;
            y_first.insert(y_first.end(), x.begin(), x.end());
            push(z.w, z.h, y_first, 2);
            ASSERT_EQ(cdiff(), 0);
            EXPECT_TRUE(same_bits(x_samples(), want)) << "complex, wrap " << wrap;
        }
        tile_mode = TILE_OFF;
        ASSERT_EQ(stack_init(4), 0);
    }
}

TEST_F(Reference, ReusedSamplesOfFreshRecordsAreZero)
{
    push(50, 40, hard_field(50, 40, 1));
    ASSERT_EQ(smooth_hf(0.5), 0);  // X's old samples become the spare
    HF *slot = stack_push();
    ASSERT_EQ(hf_new(slot, 50, 40, "zero"), 0);
    for (size_t i = 0; i < 2000; i++)
        ASSERT_EQ(slot->data[i], 0.0f) << i;
    // Spares of two sizes: X's old samples, then the halved field popped
    // after them; a record of the first size gets the older one, zeroed.
    push(50, 40, hard_field(50, 40, 2));
    ASSERT_EQ(half(), 0);
    ASSERT_EQ(stack_pop(), 0);
    slot = stack_push();
    ASSERT_EQ(hf_new(slot, 50, 40, "zero"), 0);
    for (size_t i = 0; i < 2000; i++)
        ASSERT_EQ(slot->data[i], 0.0f) << i;
    ASSERT_EQ(hf_new(stack_push(), 25, 20, "zero"), 0);
    for (size_t i = 0; i < 500; i++)
        ASSERT_EQ(HF_X->data[i], 0.0f) << i;
}

TEST_F(Reference, BlockDrawsFollowTheSingleDraws)
{
    for (int count : {1, 2, 7, 24, 25, 255, 256, 257, 1000, 3000}) {
        seed = 11;
        seed_from_clock = 0;
        seed_generators();
        std::vector<double> one(count);
        for (double &d : one)
            d = rand4_mean();
        const float after_one = ran1();
        seed = 11;
        seed_from_clock = 0;
        seed_generators();
        std::vector<double> block(count);
        rand4_mean_fill(block.data(), count);
        EXPECT_EQ(block, one) << count;
        EXPECT_EQ(ran1(), after_one) << count;
    }
}

// P2 samples as the reader has always taken them: one token at a time,
// through strtof.
TEST_F(Reference, TextGreyMapTokensReadAsBefore)
{
    std::string body;
    std::vector<std::string> tokens = {"0",     "65535", "00017", "7",        "65536", "123456789",
                                       "1e3",   "-5",    "3.5",   "+7",       "0x10",  "abc",
                                       "12x",   "99999999999",    std::string(600, '9'), "32767"};
    for (size_t i = 0; i < tokens.size(); i++)
        body += tokens[i] + (i % 3 == 0 ? "\n" : i % 3 == 1 ? " \t" : "\r\n ");
    for (double maxval : {65535.0, 255.0, 1000.5}) {
        char path[64];
        snprintf(path, sizeof path, "/tmp/mox-p2-ref-%d.pgm", (int)getpid());
        FILE *f = fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        fprintf(f, "P2\n# note\n4 4\n%g\n%s", maxval, body.c_str());
        fclose(f);
        HF hf;
        memset(&hf, 0, sizeof hf);
        ASSERT_EQ(read_pgm(&hf, path), 0);
        remove(path);
        std::vector<float> want;
        for (const std::string &t : tokens) {
            const std::string kept = t.substr(0, 511);
            const float code = strtof(kept.c_str(), nullptr);
            float v;
            if (code >= 0.0f && code <= 65535.0f && code == floorf(code)) {
                v = (float)((long)code / maxval);
                if (maxval == 65535.0 && (long double)v * 65535.0L < (long double)(long)code)
                    v = nextafterf(v, 2.0f);
            } else {
                v = (float)((double)code / maxval);
            }
            want.push_back(v);
        }
        EXPECT_TRUE(same_bits(bits_of(hf.data, 16), want)) << maxval;
        hf_free(&hf);
    }
}

}  // namespace
