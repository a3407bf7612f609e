// Timings of the Fourier transform and the generators built on it or on
// gradient noise: forward and inverse 2-D transforms of complex N x N fields
// (powers of two, a smooth composite and a prime), "fsynth" 1024 and each
// multifractal generator at 1024 x 1024.  When FFTW's single-precision
// library is at hand, FftVsFftw sets our forward transform against its
// measured plan on sizes from 256 to 4096 (a prime, smooth composites and
// powers of two) and reports our time over FFTW's as "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/bench_setup.h"
#include "engine/fft.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/noise.h"
#include "engine/settings.h"
#include "engine/spectral.h"

#ifdef MOX_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

struct Planes {
    std::vector<float> re, im;
    explicit Planes(int n) : re((size_t)n * n), im((size_t)n * n)
    {
        // Any content will do; a hash keeps it the same from run to run.
        for (size_t i = 0; i < re.size(); i++) {
            unsigned h = (unsigned)i * 2654435761u;
            re[i] = (float)(h >> 8) / 16777216.0f - 0.5f;
            im[i] = (float)((h * 40503u) >> 8) / 16777216.0f - 0.5f;
        }
    }
};

double ours_once(Planes &p, int n, int sign)
{
    int dims[] = {n, n, 0};
    auto t0 = std::chrono::steady_clock::now();
    fftnf(2, dims, p.re.data(), p.im.data(), sign, -2.0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Fft(benchmark::State &state, int sign)
{
    const int n = (int)state.range(0);
    const Planes src(n);
    Planes p(n);
    int dims[] = {n, n, 0};
    fftnf(2, dims, p.re.data(), p.im.data(), sign, -2.0);   // grows the work arrays
    for (auto _ : state) {
        state.PauseTiming();
        p.re = src.re;
        p.im = src.im;
        state.ResumeTiming();
        fftnf(2, dims, p.re.data(), p.im.data(), sign, -2.0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)n * n);
}

void BM_FftForward(benchmark::State &state) { BM_Fft(state, 1); }
void BM_FftInverse(benchmark::State &state) { BM_Fft(state, -1); }

#define SIZES ->Arg(1024)->Arg(2048)->Arg(1000)->Arg(1021)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FftForward) SIZES;
BENCHMARK(BM_FftInverse) SIZES;

#ifdef MOX_HAVE_FFTW
// FFTW's single-precision 2-D complex transform of the same exponent as
// ours (its "backward" is e^+), planned once with FFTW_MEASURE, outside
// every timing.  Planning overwrites the array, so the data go in after.
struct Fftw {
    fftwf_complex *a;
    fftwf_plan plan;
    Fftw(int n, int sign)
    {
        a = (fftwf_complex *)fftwf_malloc(sizeof(fftwf_complex) * (size_t)n * n);
        plan = fftwf_plan_dft_2d(n, n, a, a, sign > 0 ? FFTW_BACKWARD : FFTW_FORWARD,
                                 FFTW_MEASURE);
    }
    ~Fftw()
    {
        fftwf_destroy_plan(plan);
        fftwf_free(a);
    }
    void load(const Planes &p)
    {
        for (size_t i = 0; i < p.re.size(); i++) {
            a[i][0] = p.re[i];
            a[i][1] = p.im[i];
        }
    }
    double once()
    {
        auto t0 = std::chrono::steady_clock::now();
        fftwf_execute(plan);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

// Forward transforms of the same complex N x N field by both, in turn,
// each on freshly reset data (so every run sees the same finite values).
// Ours runs as "fft" calls it, scaling included; FFTW's runs unscaled.
// The counters are the best times of the repetitions and "ratio", ours
// over FFTW's, measured in this one run.
void BM_FftVsFftw(benchmark::State &state)
{
    const int n = (int)state.range(0);
    const Planes src(n);
    Planes p(n);
    Fftw fw(n, 1);
    // Enough repetitions for a stable minimum on a loaded machine.
    int reps = (int)(((size_t)64 << 20) / ((size_t)n * n));
    reps = reps < 7 ? 7 : reps > 60 ? 60 : reps;
    double best_ours = 1e30, best_fftw = 1e30;
    for (auto _ : state) {
        for (int r = 0; r < reps; r++) {
            p.re = src.re;
            p.im = src.im;
            double o = ours_once(p, n, 1);
            fw.load(src);
            double f = fw.once();
            benchmark::ClobberMemory();
            best_ours = o < best_ours ? o : best_ours;
            best_fftw = f < best_fftw ? f : best_fftw;
        }
    }
    state.counters["ours_ms"] = best_ours * 1e3;
    state.counters["fftw_ms"] = best_fftw * 1e3;
    state.counters["ratio"] = best_ours / best_fftw;
}

BENCHMARK(BM_FftVsFftw)
    ->Arg(256)->Arg(512)->Arg(1000)->Arg(1021)->Arg(1024)->Arg(1536)->Arg(2048)->Arg(3000)
    ->Arg(4096)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

void BM_Fsynth(benchmark::State &state)
{
    bench_setup_once();
    const int n = (int)state.range(0);
    for (auto _ : state) {
        seed = 7;
        seed_from_clock = 0;
        gen_fsynth(n, 2.1);
    }
}
BENCHMARK(BM_Fsynth)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_Hmf(benchmark::State &state)
{
    bench_setup_once();
    for (auto _ : state)
        gen_hmf((int)state.range(0), 1.0, 2.0, 7.0, 0.5, 4.0, 1.0);
}
BENCHMARK(BM_Hmf)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_Rmf(benchmark::State &state)
{
    bench_setup_once();
    for (auto _ : state)
        gen_rmf((int)state.range(0), 1.0, 2.1, 7.0, 1.0, 1.0, 4.0, 0);
}
BENCHMARK(BM_Rmf)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_Turbulence(benchmark::State &state)
{
    bench_setup_once();
    for (auto _ : state)
        gen_turbulence((int)state.range(0), 4.0, 32.0, 4.0);
}
BENCHMARK(BM_Turbulence)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
