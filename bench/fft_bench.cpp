// Timings of the Fourier transform and the generators built on it or on
// gradient noise: forward and inverse 2-D transforms of complex N x N fields
// (powers of two, a smooth composite and a prime), "fsynth" 1024 and each
// multifractal generator at 1024 x 1024.  When FFTW's single-precision
// library is at hand, its 2-D complex transform with an estimated plan runs
// on the same sizes, and FftVsFftw reports our time over FFTW's as "ratio".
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
    Planes p(n);
    int dims[] = {n, n, 0};
    fftnf(2, dims, p.re.data(), p.im.data(), sign, -2.0);   // grows the work arrays
    for (auto _ : state) {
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
struct Fftw {
    fftwf_complex *a;
    fftwf_plan plan;
    Fftw(int n, int sign)
    {
        a = (fftwf_complex *)fftwf_malloc(sizeof(fftwf_complex) * (size_t)n * n);
        plan = fftwf_plan_dft_2d(n, n, a, a, sign > 0 ? FFTW_BACKWARD : FFTW_FORWARD,
                                 FFTW_ESTIMATE);
        Planes p(n);
        for (size_t i = 0; i < p.re.size(); i++) {
            a[i][0] = p.re[i];
            a[i][1] = p.im[i];
        }
    }
    ~Fftw()
    {
        fftwf_destroy_plan(plan);
        fftwf_free(a);
    }
    double once()
    {
        auto t0 = std::chrono::steady_clock::now();
        fftwf_execute(plan);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_FftwEstimate(benchmark::State &state, int sign)
{
    const int n = (int)state.range(0);
    Fftw f(n, sign);
    fftwf_execute(f.plan);
    for (auto _ : state) {
        fftwf_execute(f.plan);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)n * n);
}

void BM_FftwForward(benchmark::State &state) { BM_FftwEstimate(state, 1); }
void BM_FftwInverse(benchmark::State &state) { BM_FftwEstimate(state, -1); }

BENCHMARK(BM_FftwForward) SIZES;
BENCHMARK(BM_FftwInverse) SIZES;

// Both transforms in turn on the same size; the counter "ratio" is our
// best time over FFTW's best (forward and inverse together).
void BM_FftVsFftw(benchmark::State &state)
{
    const int n = (int)state.range(0);
    Planes p(n);
    Fftw fwd(n, 1), inv(n, -1);
    ours_once(p, n, 1);
    fwd.once();
    inv.once();
    double best_ours = 1e30, best_fftw = 1e30;
    for (auto _ : state) {
        double o = ours_once(p, n, 1) + ours_once(p, n, -1);
        double f = fwd.once() + inv.once();
        if (o < best_ours)
            best_ours = o;
        if (f < best_fftw)
            best_fftw = f;
    }
    state.counters["ours_ms"] = best_ours * 1e3;
    state.counters["fftw_ms"] = best_fftw * 1e3;
    state.counters["ratio"] = best_ours / best_fftw;
}

BENCHMARK(BM_FftVsFftw) SIZES->Iterations(5);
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
