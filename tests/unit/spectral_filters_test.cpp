// The transform on the stack, the filters' refusals and the gradient noise:
// what the command tables cannot reach or see.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/complex_ops.h"
#include "engine/fft.h"
#include "engine/filters.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/noise.h"
#include "engine/settings.h"

namespace {

std::string said;

struct Engine2 : ::testing::Test {
    void SetUp() override
    {
        hooks_reset();
        hooks.msg_tap = [](const char *t) { said += t; };
        said.clear();
        settings_defaults();
        ASSERT_EQ(stack_init(4), 0);
    }
    void TearDown() override { hooks_reset(); }
    // A complex X with distinct samples in both planes.
    HF *complex_x(int xs, int ys)
    {
        HF *x = stack_push();
        EXPECT_EQ(hf_new_complex(x, xs, ys, "z"), 0);
        size_t n = (size_t)xs * ys;
        for (size_t i = 0; i < 2 * n; i++)
            x->data[i] = (float)((i * 37) % 101) / 50.0f - 1.0f;
        hf_minmax();
        return x;
    }
};

TEST_F(Engine2, RefusedSizeLeavesXUnchangedAndFails)
{
    // 2^3 x 3^9 has twelve factors; as the second dimension it would be
    // refused only after the first had been transformed.
    for (int along_y : {0, 1}) {
        int xs = along_y ? 6 : 157464, ys = along_y ? 157464 : 6;
        HF *x = complex_x(xs, ys);
        std::vector<float> before(x->data, x->data + 2 * (size_t)xs * ys);
        said.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(hf_fft(1, -2.0), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Error: fftradixf() - exceeded number of factors\n"
                  "Error: fftradixf() - insufficient memory.\n");
        EXPECT_EQ(said, "Error: fftradixf() - exceeded number of factors\n");
        EXPECT_EQ(memcmp(before.data(), x->data, before.size() * sizeof(float)), 0);
        stack_pop();
    }
}

TEST_F(Engine2, FilterScalingsUndoEachOther)
{
    // The real filters transform with (+1, no scaling) and back with
    // (-1, 1/N); the rounding stays within single precision.
    HF *x = complex_x(15, 9);
    std::vector<float> before(x->data, x->data + 2 * 15 * 9);
    ASSERT_EQ(hf_fft(1, 1.0), 0);
    ASSERT_EQ(hf_fft(-1, -1.0), 0);
    for (size_t i = 0; i < before.size(); i++)
        ASSERT_NEAR(x->data[i], before[i], 2e-6);
}

TEST_F(Engine2, FilterWordsThatNameNoFilter)
{
    complex_x(4, 4);
    EXPECT_EQ(h_fourfilt(0.1, 1.0, "ffxx"), 1);
    EXPECT_EQ(h_realfilt(-1.0, 0.0, "xpf"), 1);
    EXPECT_EQ(said, "h_fourfilt: unknown filter type ffxx\nh_realfilt: unknown filter type xpf\n");
    // The vocabulary's minimums: "ffl" is too short, a longer word is fine.
    said.clear();
    EXPECT_EQ(h_fourfilt(0.1, 1.0, "ffl"), 1);
    EXPECT_EQ(h_fourfilt(0.1, 1.0, "FFLPX"), 0);
    EXPECT_EQ(said, "h_fourfilt: unknown filter type ffl\n");
}

TEST_F(Engine2, CToRealKeepsTheRangeItFinds)
{
    HF *x = complex_x(3, 2);
    x->min = -7.0f;
    x->max = 9.0f;
    float first = x->data[0];
    ASSERT_EQ(c_to_real(), 0);
    EXPECT_EQ(x->complex, 0);
    EXPECT_EQ(x->min, -7.0f);
    EXPECT_EQ(x->max, 9.0f);
    EXPECT_EQ(x->data[0], first);
    EXPECT_EQ(c_to_real(), 0);
}

void rebuild(unsigned s)
{
    srandom(s);
    noise_rebuild = 1;
    Noise_point p = {0.5f, 0.5f, 0.5f};
    noise3(p);
}

TEST(Noise, ZeroAtLatticePointsAndBounded)
{
    for (unsigned s : {1u, 42u, 999u}) {
        rebuild(s);
        for (int x = -300; x <= 300; x += 7)
            for (int y = -5; y <= 260; y += 13) {
                Noise_point p = {(float)x, (float)y, 0.0f};
                ASSERT_EQ(noise3(p), 0.0f);
            }
        double big = 0;
        for (int k = 0; k < 20000; k++) {
            Noise_point p = {k * 0.0137f - 50.0f, k * 0.0291f, k * 0.00071f};
            double v = noise3(p);
            ASSERT_TRUE(std::isfinite(v));
            big = std::max(big, std::fabs(v));
        }
        EXPECT_LT(big, 1.2);
        EXPECT_GT(big, 0.2);
    }
}

TEST(Noise, TablesArePermutationsOfUnitGradients)
{
    // With the C library of this system, seed 110778 draws a zero vector
    // for gradient 76, which must be drawn again rather than divided by 0.
    for (unsigned s : {7u, 110778u}) {
        rebuild(s);
        std::vector<int> seen(256, 0);
        for (int i = 0; i < 256; i++)
            seen[noise_perm[i]]++;
        for (int i = 0; i < 256; i++)
            EXPECT_EQ(seen[i], 1);
        for (int i = 0; i < 514; i++) {
            const float *g = noise_grad3[i];
            EXPECT_NEAR(std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]), 1.0, 1e-6) << s;
            if (i >= 256) {
                EXPECT_EQ(noise_perm[i], noise_perm[i - 256]);
                EXPECT_EQ(g[0], noise_grad3[i - 256][0]);
            }
        }
        Noise_point p = {76.3f, 0.4f, 0.7f};
        EXPECT_TRUE(std::isfinite(noise3(p)));
    }
}

TEST(Noise, FarCoordinatesWrapWithoutOverflow)
{
    rebuild(3);
    // Beyond 32-bit lattice indices the cell still comes from the whole
    // coordinate: a shift by a multiple of 256 lands on the same cell.
    for (float far : {3e9f, -3e9f, 1e12f, -7.5e15f, 3e38f}) {
        Noise_point p = {far, 0.25f, 0.0f};
        float v = noise3(p);
        EXPECT_TRUE(std::isfinite(v)) << far;
    }
    Noise_point a = {4294967296.0f + 0.0f, 0.5f, 0.25f}, b = {0.0f, 0.5f, 0.25f};
    EXPECT_EQ(noise3(a), noise3(b));
}

}  // namespace
