// Timings of the resizing, basin, erosion and warp operators on the sizes
// users meet: doubling 512 to 1024, halving and rescaling 2048 x 2048,
// basin filling and the flow map of a 1024 x 1024 spectral terrain, "erode"
// with its defaults on 512 x 512 and the warps on 1024 x 1024.  Each
// iteration restores its input first, outside the timed region.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/bench_setup.h"
#include "command/executor.h"
#include "engine/basin.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/local_ops.h"
#include "engine/resize.h"
#include "engine/settings.h"
#include "engine/spectral.h"
#include "engine/warps.h"

namespace {

void quiet()
{
    bench_setup_once();
    tile_mode = TILE_AUTO;
}

// A terrain of the given side: spectral synthesis when it is there, else a
// sum of waves with a little hash noise, which has basins and rivers too.
HF terrain(int n)
{
    quiet();
    HF t;
    memset(&t, 0, sizeof t);
    stack_init(4);
    seed = 7;
    seed_from_clock = 0;
    if (gen_fsynth(n, 2.1) == 0 && HF_X->data && HF_X->xsize == n) {
        hf_copy(&t, HF_X);
        stack_init(4);
        return t;
    }
    hf_new(&t, n, n, "terrain");
    unsigned h = 12345;
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++) {
            h = h * 1664525u + 1013904223u;
            double v = std::sin(c * 0.013) * std::cos(r * 0.017) + 0.5 * std::sin((c + r) * 0.041) +
                       0.05 * (h >> 8) / 16777216.0;
            t.data[(size_t)r * n + c] = (float)v;
        }
    hf_minmax_of(&t);
    return t;
}

// Puts copies of the inputs on a fresh stack (the last one becomes X).
void load(const HF *a, const HF *b = nullptr)
{
    stack_init(4);
    hf_copy(stack_push(), a);
    if (b)
        hf_copy(stack_push(), b);
}

void finish(benchmark::State &state, long long samples)
{
    state.SetItemsProcessed(state.iterations() * samples);
}

// Times op on fresh copies of the inputs, restored outside the timed region;
// samples is what one call of op processes.
template <class Op>
void timed(benchmark::State &state, long long samples, const HF *a, const HF *b, Op op)
{
    for (auto _ : state) {
        state.PauseTiming();
        load(a, b);
        state.ResumeTiming();
        op();
    }
    finish(state, samples);
}

void BM_double_512(benchmark::State &state)
{
    static HF in = terrain(512);
    tile_mode = TILE_ON;
    timed(state, 1024LL * 1024, &in, nullptr, [&] { h_double(0.5, 0); });
}
BENCHMARK(BM_double_512)->Unit(benchmark::kMillisecond);

void BM_half_2048(benchmark::State &state)
{
    static HF in = terrain(2048);
    timed(state, 2048LL * 2048, &in, nullptr, [&] { half(); });
}
BENCHMARK(BM_half_2048)->Unit(benchmark::kMillisecond);

void BM_rescale_2048(benchmark::State &state)
{
    static HF in = terrain(2048);
    const int to = (int)state.range(0);
    timed(state, (long long)to * to, &in, nullptr, [&] { rescale(to, to); });
}
BENCHMARK(BM_rescale_2048)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_fillbasin_100(benchmark::State &state)
{
    static HF in = terrain(1024);
    // samples times passes
    timed(state, 1024LL * 1024 * 200, &in, nullptr, [&] { fillb(100); });
}
BENCHMARK(BM_fillbasin_100)->Unit(benchmark::kMillisecond);

void BM_flowmap_1024(benchmark::State &state)
{
    static HF in = terrain(1024);
    timed(state, 1024LL * 1024, &in, nullptr, [&] { find_ua(); });
}
BENCHMARK(BM_flowmap_1024)->Unit(benchmark::kMillisecond);

// A worst case for repeated passes: one river across the whole width,
// flowing against the scan order.
void BM_flowmap_1024_long_river(benchmark::State &state)
{
    static HF in = [] {
        HF t;
        memset(&t, 0, sizeof t);
        quiet();
        hf_new(&t, 1024, 1024, "ramp");
        for (int r = 0; r < 1024; r++)
            for (int c = 0; c < 1024; c++)
                t.data[(size_t)r * 1024 + c] = (float)c;
        return t;
    }();
    timed(state, 1024LL * 1024, &in, nullptr, [&] { find_ua(); });
}
BENCHMARK(BM_flowmap_1024_long_river)->Unit(benchmark::kMillisecond);

void BM_erode_512(benchmark::State &state)
{
    static HF in = terrain(512);
    timed(state, 512LL * 512, &in, nullptr, [&] { exec_text("erode"); });
}
BENCHMARK(BM_erode_512)->Unit(benchmark::kMillisecond);

void BM_twist_1024(benchmark::State &state)
{
    static HF img = terrain(1024);
    const int bloom = (int)state.range(0);
    timed(state, 1024LL * 1024, &img, &img, [&] { twist_bloom(bloom, 0.5, 0.5, 1.0); });
}
BENCHMARK(BM_twist_1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_cwarp_1024(benchmark::State &state)
{
    static HF img = terrain(1024);
    static HF ctl = [] {
        HF t;
        memset(&t, 0, sizeof t);
        const int n = (int)512;
        hf_new_complex(&t, n, n, "ctl");
        for (size_t i = 0; i < (size_t)n * n; i++) {
            t.data[i] = (float)std::sin(i * 0.001) * 0.01f;
            t.data[i + (size_t)n * n] = (float)std::cos(i * 0.0007) * 0.01f;
        }
        return t;
    }();
    timed(state, 1024LL * 1024, &img, &ctl, [&] { cwarp(1.0); });
}
BENCHMARK(BM_cwarp_1024)->Unit(benchmark::kMillisecond);

void BM_zedge_1024(benchmark::State &state)
{
    static HF in = terrain(1024);
    timed(state, 1024LL * 1024, &in, nullptr, [&] { zedge(0.5, 1.0); });
}
BENCHMARK(BM_zedge_1024)->Unit(benchmark::kMillisecond);

void BM_nsmooth_1024(benchmark::State &state)
{
    static HF in = terrain(1024);
    timed(state, 1024LL * 1024 * 20, &in, nullptr, [&] { nsmooth(10, -0.5, 0.5); });
}
BENCHMARK(BM_nsmooth_1024)->Unit(benchmark::kMillisecond);

}  // namespace
