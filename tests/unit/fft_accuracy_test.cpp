// The transform's rounding error against a direct DFT in double precision:
// the rms error over the rms of the exact result stays below
// FFT_ERROR_C (1 + log2 n) 2^-24 for every length 1 to 130 and for long
// lengths: primes (Bluestein's convolution; 4093 just below a power of
// two), 3000 and 1068 = 4 x 3 x 89 (its factor 89 done directly).  Each
// length is transformed as one sequence, as rows side by side and as
// columns side by side, the counts chosen so that full and part-filled
// lane blocks both occur.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/fft.h"

namespace {

// The error constant of the bound; the worst seen on these tables is about
// a third of it (0.62 / 2, at length 7).
const double FFT_ERROR_C = 2.0;

struct Case {
    int n;
    int count;     // sequences
    int columns;   // 1: side by side as columns (span n count), 0: rows
};

// The direct DFT of sequence q, exponent sign 2 pi i j k / n, in double
// precision, with the roots reduced exactly.
void direct(const std::vector<float> &re, const std::vector<float> &im, const Case &c, int q,
            int sign, std::vector<double> &out_re, std::vector<double> &out_im)
{
    const int n = c.n;
    std::vector<double> cr(n), ci(n);
    for (int r = 0; r < n; r++) {
        cr[r] = cos(2.0 * M_PI * r / n);
        ci[r] = sign * sin(2.0 * M_PI * r / n);
    }
    out_re.assign(n, 0.0);
    out_im.assign(n, 0.0);
    for (int k = 0; k < n; k++) {
        double sr = 0, si = 0;
        long long r = 0;
        for (int j = 0; j < n; j++) {
            size_t x = c.columns ? (size_t)j * c.count + q : (size_t)q * n + j;
            sr += re[x] * cr[r] - im[x] * ci[r];
            si += re[x] * ci[r] + im[x] * cr[r];
            r += k;
            if (r >= n)
                r -= n;
        }
        out_re[k] = sr;
        out_im[k] = si;
    }
}

// The worst ratio of the measured relative rms error to the bound over the
// sequences checked (every one, or every step-th).
double worst_over_bound(const Case &c, int sign, int step)
{
    const int total = c.n * c.count;
    std::mt19937 gen(1000u * c.n + c.count);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> re(total), im(total);
    for (int i = 0; i < total; i++) {
        re[i] = u(gen);
        im[i] = u(gen);
    }
    std::vector<float> r2 = re, i2 = im;
    const int span = c.columns ? total : c.n;
    EXPECT_EQ(fftradixf(r2.data(), i2.data(), total, c.n, span, sign, c.n, c.n), 0);
    const double bound = FFT_ERROR_C * (1.0 + log2((double)c.n)) * ldexp(1.0, -24);
    double worst = 0;
    std::vector<double> wr, wi;
    for (int q = 0; q < c.count; q += step) {
        direct(re, im, c, q, sign, wr, wi);
        double err = 0, ref = 0;
        for (int k = 0; k < c.n; k++) {
            size_t x = c.columns ? (size_t)k * c.count + q : (size_t)q * c.n + k;
            err += (r2[x] - wr[k]) * (r2[x] - wr[k]) + (i2[x] - wi[k]) * (i2[x] - wi[k]);
            ref += wr[k] * wr[k] + wi[k] * wi[k];
        }
        double rel = ref > 0 ? sqrt(err / ref) : sqrt(err);
        worst = std::max(worst, rel / bound);
    }
    return worst;
}

TEST(FftAccuracy, EveryLengthUpTo130)
{
    for (int n = 1; n <= 130; n++)
        for (Case c : {Case{n, 1, 0}, Case{n, 13, 0}, Case{n, 70, 1}})
            for (int sign : {1, -1})
                EXPECT_LT(worst_over_bound(c, sign, 1), 1.0)
                    << "n " << n << " count " << c.count << (c.columns ? " columns" : " rows")
                    << " sign " << sign;
}

TEST(FftAccuracy, LongLengths)
{
    for (int n : {1021, 2039, 4093, 3000, 1068})
        for (Case c : {Case{n, 1, 0}, Case{n, 9, 0}, Case{n, 70, 1}})
            for (int sign : {1, -1})
                EXPECT_LT(worst_over_bound(c, sign, c.count > 9 ? 23 : 4), 1.0)
                    << "n " << n << " count " << c.count << (c.columns ? " columns" : " rows")
                    << " sign " << sign;
}

// Transforms of several lengths and both directions in turn, more than
// the transform keeps plans and chirps for, each against the direct 2-D
// DFT: whatever is rebuilt or reused, every result stays within the bound.
TEST(FftAccuracy, ManyLengthsInTurn)
{
    const int shapes[][2] = {{67, 71}, {131, 8}, {8, 137}, {67, 71}, {60, 64},
                             {137, 131}, {6, 10}, {71, 67}, {64, 60}, {131, 8}};
    int round = 0;
    for (auto &s : shapes)
        for (int sign : {1, -1}) {
            const int nx = s[0], ny = s[1], total = nx * ny;
            std::mt19937 gen(++round);
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            std::vector<float> re(total), im(total);
            for (int i = 0; i < total; i++) {
                re[i] = u(gen);
                im[i] = u(gen);
            }
            // Rows (the first dimension) then columns, directly in double.
            std::vector<double> wr(re.begin(), re.end()), wi(im.begin(), im.end());
            for (int dim = 0; dim < 2; dim++) {
                const int n = dim ? ny : nx, count = dim ? nx : ny;
                std::vector<double> tr(total), ti(total);
                for (int q = 0; q < count; q++)
                    for (int k = 0; k < n; k++) {
                        double sr = 0, si = 0;
                        for (int j = 0; j < n; j++) {
                            size_t x = dim ? (size_t)j * nx + q : (size_t)q * nx + j;
                            double a = sign * 2.0 * M_PI * (double)((long long)j * k % n) / n;
                            sr += wr[x] * cos(a) - wi[x] * sin(a);
                            si += wr[x] * sin(a) + wi[x] * cos(a);
                        }
                        size_t y = dim ? (size_t)k * nx + q : (size_t)q * nx + k;
                        tr[y] = sr;
                        ti[y] = si;
                    }
                wr = tr;
                wi = ti;
            }
            int dims[] = {nx, ny, 0};
            ASSERT_EQ(fftnf(2, dims, re.data(), im.data(), sign, 1.0), 0);
            double err = 0, ref = 0;
            for (int i = 0; i < total; i++) {
                err += (re[i] - wr[i]) * (re[i] - wr[i]) + (im[i] - wi[i]) * (im[i] - wi[i]);
                ref += wr[i] * wr[i] + wi[i] * wi[i];
            }
            const double bound = FFT_ERROR_C * (1.0 + log2((double)total)) * ldexp(1.0, -24);
            EXPECT_LT(sqrt(err / ref), bound) << nx << " x " << ny << " sign " << sign;
        }
}

// The scaling is applied as the last pass stores its results: bit for bit
// the same as transforming unscaled and multiplying each sample by the
// factor in double precision afterwards.
TEST(FftAccuracy, ScalingAsStoredMatchesScalingAfter)
{
    struct { std::vector<int> dims; int sign; double s; } rows[] = {
        {{64, 64}, 1, -2.0},  {{1021, 5}, -1, -1.0}, {{70, 9}, 1, 4.0},   {{12, 1}, 1, -2.0},
        {{1, 1}, -1, 3.0},    {{6, 10}, -3, -0.5},   {{3, 7, 2}, 2, -2.0}, {{200, 67}, -1, -2.0},
    };
    for (auto &r : rows) {
        int total = 1;
        for (int d : r.dims)
            total *= d;
        const int stride = r.sign < 0 ? -r.sign : r.sign;
        std::mt19937 gen(total);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<float> re((size_t)total * stride), im((size_t)total * stride);
        for (size_t i = 0; i < re.size(); i++) {
            re[i] = u(gen);
            im[i] = u(gen);
        }
        std::vector<float> r2 = re, i2 = im;
        std::vector<int> d0(r.dims);
        d0.push_back(0);
        ASSERT_EQ(fftnf((int)r.dims.size(), d0.data(), re.data(), im.data(), r.sign, r.s), 0);
        ASSERT_EQ(fftnf((int)r.dims.size(), d0.data(), r2.data(), i2.data(), r.sign, 1.0), 0);
        double f = r.s > 0 ? 1.0 / r.s : r.s >= -1.0 ? 1.0 / total : 1.0 / sqrt((double)total);
        for (int k = 0; k < total; k++) {
            size_t x = (size_t)k * stride;
            ASSERT_EQ(re[x], (float)(r2[x] * f)) << r.dims[0] << " " << k;
            ASSERT_EQ(im[x], (float)(i2[x] * f)) << r.dims[0] << " " << k;
        }
    }
}

}  // namespace
