// Craters and flattop on fields that their shapes overhang: the work is
// bounded by the samples the shape covers, and the result is that of
// visiting the whole shape.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/craters.h"
#include "engine/generators.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/random.h"
#include "engine/settings.h"

namespace {

// The crater of the rules spelled out directly: every ring of pairs (a, b)
// and its eight targets, and the local level drawn until n points are
// found.  Shares crater_profile and crater_blend, set up by a crater call.
void reference_craters(float *p, const float *q, int xs, int ys, int count, double depth,
                       double size, double distribution)
{
    // The size factor u is h / (u1 + g)^4, which is 1 at u1 = 0 for each distribution. With
    // distribution 1 it falls towards 1/16 as u1 nears 1, so small craters are the common ones.
    const double g = 1.0 / distribution, h = 1.0 / pow(distribution, 4.0);
    const int m = (int)sqrt((double)xs * ys);
    for (int ci = 1; ci <= count; ci++) {
        const double u1 = ran1();
        const double u = count == 1 ? 1.0 : h / pow(u1 + g, 4.0);
        // The draws must come in this order, size, then x, then y, because the test compares with
        // crater under the same seed.
        const int cx = (int)(ran1() * (double)xs), cy = (int)(ran1() * (double)ys);
        // For the 40 x 30 test field m is 34. With size 2 and u = 1 the radius is trunc(10.2) + 3
        // = 13, and 169 / 5 gives n = 33 points to average. The smallest craters have R = 3 and n
        // = 1.
        const long long R = (long long)(u * 0.15 * m * size) + 3;
        const double I = depth * pow(R / (0.15 * m + 3.0), 0.9) * pow(m / 256.0, 0.1) / 256.0 /
                         0.15 * 80.0;
        long long n = R * R / 5 < 1 ? 1 : R * R / 5, got = 0;
        double total = 0, sum = 0;
        while (got < n) {
            const long long dx = (long long)(ran1() * (double)(2 * R) - (double)R);
            const long long dy = (long long)(ran1() * (double)(2 * R) - (double)R);
            const long long x = cx + dx, y = cy + dy;
            // Points outside the circle or the field are drawn again and not counted. The centre
            // lies in the field, so there is a point to be found.
            if (dx * dx + dy * dy > R * R || x < 0 || x >= xs || y < 0 || y >= ys)
                continue;
            // total averages the surface as earlier craters left it, sum the untouched copy q.
            total += p[y * xs + x];
            sum += q[y * xs + x];
            got++;
        }
        total /= (double)n;
        sum /= (double)n;
        auto put = [&](long long x, long long y, double O, double P) {
            if (x < 0 || x >= xs || y < 0 || y >= ys)
                return;
            // P is the share of the present height that stays. The rest goes to the local level
            // plus the original relief, reduced by 1.3. With P = 1 and O = 0 the sample keeps its
            // value.
            float *s = p + y * xs + x;
            *s = (float)(O + P * *s + (1.0 - P) * (total + (q[y * xs + x] - sum) / 1.3));
        };
        for (long long a = R; a >= 1; a--)
            for (long long b = a; b >= 0; b--) {
                // t is the squared distance over R squared, 0 at the centre and 1 at the rim. For
                // R = 3 the pair (3, 1) gives 10/9 and is skipped, while (2, 2) gives 8/9 and is
                // drawn.
                const double t = (double)(a * a + b * b) / (double)R / (double)R;
                if (t > 1.0)
                    continue;
                const double P = crater_blend(t), O = crater_profile(t) * I;
                const long long pts[8][2] = {{a, b},  {-b, a}, {-a, -b}, {b, -a},
                                             {b, a},  {-a, b}, {-b, -a}, {a, -b}};
                // With b = 0 or b = a the last four targets repeat the first four. put blends with
                // what is already there, so a second visit would change the sample again.
                for (int k = 0; k < (b == 0 || b == a ? 4 : 8); k++)
                    put(cx + pts[k][0], cy + pts[k][1], O, P);
            }
        put(cx, cy, crater_profile(0.0) * I, crater_blend(0.0));
    }
}

// Reseeds the shared generator, so each call gives the same values. A test has to set its own seed
// after this call.
std::vector<float> noise_field(int n)
{
    std::vector<float> v(n);
    seed_ran1(5, 5);
    for (float &f : v)
        f = ran1();
    return v;
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

TEST(ShapeWork, CratersCutByAnEdgeAsIfDrawnWhole)
{
    hooks_reset();
    const int xs = 40, ys = 30;
    const std::vector<float> v = noise_field(xs * ys);
    std::vector<float> a = v, b = v, qa(v.size()), qb = v;
    seed_ran1(3, 4);
    // This call must come before the reference, which relies on the profile and blend it sets up.
    // qa starts as zeros while qb holds the field, since the reference reads q without filling it.
    ASSERT_EQ(crater(a.data(), qa.data(), xs, ys, 40, 0, 1.0, 2.0, 1.0), 0);
    seed_ran1(3, 4);
    reference_craters(b.data(), qb.data(), xs, ys, 40, 1.0, 2.0, 1.0);
    // The floats must be equal to the last bit, so the reference has to keep the same draws and
    // roundings. The next check rules out that both simply left the field alone.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, v);
}

// By the reference's formula, 4096 samples give m = 64 and a radius of about 9.6e9, far too much
// to visit point by point. The one-second limit covers the crater and the flattop together.
TEST(ShapeWork, HugeShapesOnAThinFieldEndQuickly)
{
    hooks_reset();
    stack_init(4);
    const int saved_tile_mode = tile_mode;
    tile_mode = TILE_OFF;
    for (int xs : {4096, 16384}) {
        SCOPED_TRACE(xs);
        HF *x = stack_push();
        ASSERT_EQ(hf_new(x, xs, 1, "thin"), 0);
        const std::vector<float> v = noise_field(xs);
        memcpy(x->data, v.data(), v.size() * sizeof(float));
        hf_minmax();
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(gen_craters(1, 1.0, 1e9, 1.0), 0);
        ASSERT_EQ(flattop(0.5, 0.5, 100.0), 0);
        EXPECT_LT(seconds_since(t0), 1.0);
        for (int i = 0; i < xs; i++)
            ASSERT_TRUE(std::isfinite(x->data[i]));
    }
    stack_init(4);
    tile_mode = saved_tile_mode;
    hooks_reset();
}

namespace {
std::string said;
void tap(const char *text) { said += text; }
}  // namespace

// The average isn't returned, so it is read from the message. The square is wider than the 7 x 5
// field, and a sample reached several times must count each time, which is why the divisor is 23 *
// 23 and not 35.
TEST(ShapeWork, FlattopAverageCountsEveryVisitOfTheSquare)
{
    hooks_reset();
    hooks.msg_tap = tap;
    stack_init(4);
    const int saved_tile_mode = tile_mode;
    const int xs = 7, ys = 5;
    const std::vector<float> v = noise_field(xs * ys);
    for (int mode : {TILE_OFF, TILE_ON}) {
        SCOPED_TRACE(mode);
        tile_mode = mode;
        HF *x = stack_push();
        ASSERT_EQ(hf_new(x, xs, ys, "f"), 0);
        memcpy(x->data, v.data(), v.size() * sizeof(float));
        hf_minmax();
        // side = trunc(6 x 3.7) = 22: 23 visits a side around (1, 4).
        double sum = 0;
        for (int y = 4 - 11; y <= 4 + 11; y++)
            for (int c = 1 - 11; c <= 1 + 11; c++) {
                // With tiling on, columns wrap: -10 gives -3, then 4. Otherwise they stop at the
                // edge, and -10 becomes 0. Adding xs is needed because % keeps the sign of a
                // negative number.
                const int cc = mode == TILE_ON ? ((c % xs) + xs) % xs : c < 0 ? 0 : c >= xs ? xs - 1 : c;
                const int yy = mode == TILE_ON ? ((y % ys) + ys) % ys : y < 0 ? 0 : y >= ys ? ys - 1 : y;
                sum += v[yy * xs + cc];
            }
        char want[64];
        snprintf(want, sizeof want, "Avg Height: %f ", sum / (23.0 * 23.0));
        said.clear();
        ASSERT_EQ(flattop(0.2, 0.9, 3.7), 0);
        EXPECT_NE(said.find(want), std::string::npos) << said << want;
    }
    tile_mode = saved_tile_mode;
    stack_init(4);
    hooks_reset();
}
