// The per-sample operators on 2048^2 and 4096^2 fields, each set beside
// two memory-bandwidth yardsticks measured in the same run: the triad
// a[i] = b[i] + s * c[i] over three arrays of the field's sample count, and
// a copy of the field's bytes (the best of the library's memcpy and a
// vectorized loop), both over arrays already touched, so they pay no page
// faults.  Each iteration restores the operator's input outside the timed
// region (into the buffers the stack already holds, as repeated commands
// would find them), times the operator, then the triad, then the copy.  The
// counters are the fastest of each: "op_ms", "triad_ms" and their "ratio",
// "copy_ms" and "copy_ratio".
//
// The range scan on 1024^2 to 4096^2 fields beside a vectorized read-only
// pass over the same samples: "scan_ms" is the float range of a record,
// "real_ms" the double range the 2-D picture asks for, "read_ms" the pass,
// and "scan_ratio", "real_ratio" the first two over the third.  The "zeros"
// field holds zeros of both signs as its least value, so the scan must
// tell which came first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "bench/bench_setup.h"
#include "engine/arith.h"
#include "engine/generators.h"
#include "engine/hf.h"
#include "engine/histogram.h"
#include "engine/hooks.h"
#include "engine/local_ops.h"
#include "engine/random.h"
#include "engine/resize.h"
#include "engine/settings.h"
#include "engine/vector_loops.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The yardstick's arrays, touched once; b and c never change, so a stays
// finite from run to run.
struct Triad {
    float *a = nullptr, *b = nullptr, *c = nullptr;
    size_t n = 0;
};

Triad &triad_arrays(size_t n)
{
    static std::map<size_t, Triad> all;
    Triad &t = all[n];
    if (!t.a) {
        t.n = n;
        t.a = (float *)malloc(n * sizeof(float));
        t.b = (float *)malloc(n * sizeof(float));
        t.c = (float *)malloc(n * sizeof(float));
        for (size_t i = 0; i < n; i++) {
            t.a[i] = 0.0f;
            t.b[i] = (float)(i % 1000) * 0.001f;
            t.c[i] = (float)(i % 777) * 0.002f;
        }
    }
    return t;
}

// Vectorized, as the compiler's best effort would make it.
__attribute__((noinline)) MOX_VECTOR_LOOPS void triad(float *__restrict a, const float *__restrict b,
                                     const float *__restrict c, size_t n, float s)
{
    for (size_t i = 0; i < n; i++)
        a[i] = b[i] + s * c[i];
}

double seconds_of(const std::function<void()> &f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

// The copy's loop, vectorized with the widest unit the processor has.
__attribute__((noinline, optimize("O3"))) void copy_loop(float *__restrict a, const float *__restrict b, size_t n)
{
    for (size_t i = 0; i < n; i++)
        a[i] = b[i];
}
#if MOX_HAVE_AVX2
__attribute__((noinline, optimize("O3"))) MOX_AVX2 void copy_loop_avx2(float *__restrict a, const float *__restrict b,
                                                                        size_t n)
{
    for (size_t i = 0; i < n; i++)
        a[i] = b[i];
}
#endif

// The read-only yardstick: the samples' bit patterns or-ed together, as
// the compiler vectorizes the loop, and by hand with four vectors in
// flight; the fastest counts.
__attribute__((noinline, optimize("O3"))) uint32_t read_pass(const uint32_t *__restrict p, size_t n)
{
    uint32_t m = 0;
    for (size_t i = 0; i < n; i++)
        m |= p[i];
    return m;
}
#ifdef __SSE2__
__attribute__((noinline)) uint32_t read_pass_sse2(const uint32_t *p, size_t n)
{
    __m128i m0 = _mm_setzero_si128(), m1 = m0, m2 = m0, m3 = m0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        m0 = _mm_or_si128(m0, _mm_loadu_si128((const __m128i *)(p + i)));
        m1 = _mm_or_si128(m1, _mm_loadu_si128((const __m128i *)(p + i + 4)));
        m2 = _mm_or_si128(m2, _mm_loadu_si128((const __m128i *)(p + i + 8)));
        m3 = _mm_or_si128(m3, _mm_loadu_si128((const __m128i *)(p + i + 12)));
    }
    uint32_t lanes[4];
    _mm_storeu_si128((__m128i *)lanes, _mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3)));
    uint32_t m = lanes[0] | lanes[1] | lanes[2] | lanes[3];
    for (; i < n; i++)
        m |= p[i];
    return m;
}
#endif
#if MOX_HAVE_AVX2
__attribute__((noinline, optimize("O3"))) MOX_AVX2 uint32_t read_pass_avx2(const uint32_t *__restrict p, size_t n)
{
    uint32_t m = 0;
    for (size_t i = 0; i < n; i++)
        m |= p[i];
    return m;
}
__attribute__((noinline)) MOX_AVX2 uint32_t read_pass_wide(const uint32_t *p, size_t n)
{
    __m256i m0 = _mm256_setzero_si256(), m1 = m0, m2 = m0, m3 = m0;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        m0 = _mm256_or_si256(m0, _mm256_loadu_si256((const __m256i *)(p + i)));
        m1 = _mm256_or_si256(m1, _mm256_loadu_si256((const __m256i *)(p + i + 8)));
        m2 = _mm256_or_si256(m2, _mm256_loadu_si256((const __m256i *)(p + i + 16)));
        m3 = _mm256_or_si256(m3, _mm256_loadu_si256((const __m256i *)(p + i + 24)));
    }
    uint32_t lanes[8];
    _mm256_storeu_si256((__m256i *)lanes, _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3)));
    uint32_t m = 0;
    for (int k = 0; k < 8; k++)
        m |= lanes[k];
    for (; i < n; i++)
        m |= p[i];
    return m;
}
#endif

// The fastest of the read-only passes over p.
double read_seconds(const uint32_t *p, size_t n)
{
    uint32_t m = 0;
    double best = seconds_of([&] { m = read_pass(p, n); });
    benchmark::DoNotOptimize(m);
#ifdef __SSE2__
    best = std::min(best, seconds_of([&] { m = read_pass_sse2(p, n); }));
    benchmark::DoNotOptimize(m);
#endif
#if MOX_HAVE_AVX2
    if (cpu_has_avx2()) {
        best = std::min(best, seconds_of([&] { m = read_pass_avx2(p, n); }));
        benchmark::DoNotOptimize(m);
        best = std::min(best, seconds_of([&] { m = read_pass_wide(p, n); }));
        benchmark::DoNotOptimize(m);
    }
#endif
    return best;
}

// The random field every operator starts from, made once per size.
const HF &input(int n)
{
    static std::map<int, HF> made;
    HF &h = made[n];
    if (!h.data) {
        bench_setup_once();
        hooks.msg_tap = [](const char *) {};
        seed = 1;
        seed_from_clock = 0;
        stack_init(4);
        gen_random(n, n);
        hf_copy(&h, HF_X);
        stack_init(4);
    }
    return h;
}

// Puts the input in X (and, for operators on two fields, a second copy
// above it), reusing the buffer X holds when it has the input's size.
void restore(const HF &in, int pair)
{
    HF *x = HF_X;
    if (x->data && !x->complex && x->xsize == in.xsize && x->ysize == in.ysize) {
        memcpy(x->data, in.data, (size_t)in.xsize * in.ysize * sizeof(float));
        x->min = in.min;
        x->max = in.max;
        memcpy(x->name, in.name, sizeof x->name);
    } else {
        hf_copy(x, &in);
    }
    if (pair)
        hf_copy(stack_push(), &in);
}

// Each iteration: before (untimed), the operator (timed), after
// (untimed), then the triad and the copies over count samples; the
// counters are the fastest of each.
void time_beside_triad(benchmark::State &st, size_t count, const std::function<void()> &before,
                       const std::function<void()> &op, const std::function<void()> &after)
{
    Triad &t = triad_arrays(count);
    double best_op = 1e30, best_triad = 1e30, best_copy = 1e30;
    for (auto _ : st) {
        before();
        const double op_s = seconds_of(op);
        after();
        const double triad_s = seconds_of([&] { triad(t.a, t.b, t.c, count, 0.5f); });
        benchmark::DoNotOptimize(t.a[count / 2]);
        const double memcpy_s = seconds_of([&] { memcpy(t.a, t.b, count * sizeof(float)); });
        benchmark::DoNotOptimize(t.a[count / 3]);
        const double loop_s = seconds_of([&] {
#if MOX_HAVE_AVX2
            if (cpu_has_avx2())
                copy_loop_avx2(t.a, t.b, count);
            else
#endif
                copy_loop(t.a, t.b, count);
        });
        benchmark::DoNotOptimize(t.a[count / 4]);
        best_op = std::min(best_op, op_s);
        best_triad = std::min(best_triad, triad_s);
        best_copy = std::min(best_copy, std::min(memcpy_s, loop_s));
        st.SetIterationTime(op_s);
    }
    st.counters["op_ms"] = best_op * 1e3;
    st.counters["triad_ms"] = best_triad * 1e3;
    st.counters["ratio"] = best_op / best_triad;
    st.counters["copy_ms"] = best_copy * 1e3;
    st.counters["copy_ratio"] = best_op / best_copy;
}

void run_operator(benchmark::State &st, int pair, const std::function<void()> &op)
{
    const int n = (int)st.range(0);
    const HF &in = input(n);
    const size_t count = (size_t)n * n;
    bench_setup_once();
    hooks.msg_tap = [](const char *) {};
    tile_mode = TILE_AUTO;
    stack_init(4);
    hf_copy(stack_push(), &in);
    time_beside_triad(st, count, [&] { restore(in, pair); }, op, [] {});
    st.SetItemsProcessed(st.iterations() * (long long)count);
    stack_init(4);
}

#define MOX_OPERATOR_BENCH(name, pair, body)                                   \
    void BM_op_##name(benchmark::State &st) { run_operator(st, pair, [] { body; }); } \
    BENCHMARK(BM_op_##name)                                                    \
        ->Arg(2048)                                                            \
        ->Arg(4096)                                                            \
        ->Iterations(7)                                                        \
        ->UseManualTime()                                                      \
        ->Unit(benchmark::kMillisecond)

// The operators that give X a new size, run the way a script runs them
// ("paste; half; pop"): each iteration pushes copies of the input as
// "paste" would, times the operator and pops its result, both outside the
// timed region, so that the blocks of every size are reused as the
// commands of a loop find them.  The input is in_size^2 (two of them for
// the joins); the triad runs over n^2 samples, n the benchmark's argument.
void run_resizer(benchmark::State &st, int in_size, int pair, const std::function<void()> &op)
{
    const int n = (int)st.range(0);
    const HF &in = input(in_size);
    bench_setup_once();
    hooks.msg_tap = [](const char *) {};
    tile_mode = TILE_AUTO;
    stack_init(4);
    auto paste = [&] {
        hf_copy(stack_push(), &in);
        if (pair)
            hf_copy(stack_push(), &in);
    };
    time_beside_triad(st, (size_t)n * n, paste, op, [] { stack_pop(); });
    stack_init(4);
}

#define MOX_RESIZE_BENCH(name, in_size, pair, body)                                        \
    void BM_resize_##name(benchmark::State &st)                                            \
    {                                                                                      \
        const int n = (int)st.range(0);                                                    \
        (void)n;                                                                           \
        run_resizer(st, in_size, pair, [&] { body; });                                     \
    }                                                                                      \
    BENCHMARK(BM_resize_##name)                                                            \
        ->Arg(2048)                                                                        \
        ->Arg(4096)                                                                        \
        ->Iterations(9)                                                                    \
        ->UseManualTime()                                                                  \
        ->Unit(benchmark::kMillisecond)

MOX_RESIZE_BENCH(half, n, 0, half());
MOX_RESIZE_BENCH(double, n / 2, 0, h_double(0.5, 0.0));
MOX_RESIZE_BENCH(rescale_same, n, 0, rescale(n, n));
MOX_RESIZE_BENCH(rescale_down, n, 0, rescale(n * 3 / 4, n * 3 / 4));
MOX_RESIZE_BENCH(rescale_up, n / 2, 0, rescale(n, n));
MOX_RESIZE_BENCH(joinx, n, 1, join(1));
MOX_RESIZE_BENCH(joiny, n, 1, join(0));

MOX_OPERATOR_BENCH(add, 1, composit("add", 0, 0, 0.0));
MOX_OPERATOR_BENCH(mul, 1, composit("mul", 0, 0, 0.0));
MOX_OPERATOR_BENCH(smooth, 0, smooth_hf(0.5));
MOX_OPERATOR_BENCH(diff, 0, diff("diff"));
MOX_OPERATOR_BENCH(normalize, 0, normalize(0.0, 1.0));
MOX_OPERATOR_BENCH(abs, 0, oneop("abs", 0.0, 0.0));
MOX_OPERATOR_BENCH(shift, 0, trans(333, 555));
MOX_OPERATOR_BENCH(reflectx, 0, reflect('x'));
MOX_OPERATOR_BENCH(reflecty, 0, reflect('y'));
MOX_OPERATOR_BENCH(rotate90, 0, rotate(90));
MOX_OPERATOR_BENCH(rotate180, 0, rotate(180));
MOX_OPERATOR_BENCH(rotate270, 0, rotate(270));
MOX_OPERATOR_BENCH(translate, 0, translate(0.1, 0.2, 0.55, 0.7));
MOX_OPERATOR_BENCH(rescale, 0, rescale(HF_X->xsize, HF_X->ysize));
MOX_OPERATOR_BENCH(half, 0, half());
MOX_OPERATOR_BENCH(equalize, 0, equalize(1.0));
MOX_OPERATOR_BENCH(histogram, 0, show_histogram(nullptr, 0));

// The range scan's fields: the random input, or "zeros", whose least value
// is zero of both signs (+0 first, in the last quarter), with every other
// sample above it.
const HF &range_field(int n, int zeros)
{
    static std::map<int, HF> made;
    HF &h = made[n * 2 + zeros];
    if (!h.data) {
        hf_copy(&h, &input(n));
        if (zeros) {
            const size_t count = (size_t)n * n;
            for (size_t i = 0; i < count; i++)
                h.data[i] += 1.0f;
            int k = 0;
            for (size_t i = count * 3 / 4; i < count; i += 4099)
                h.data[i] = k++ % 2 ? -0.0f : 0.0f;
        }
        hf_minmax_of(&h);
    }
    return h;
}

void BM_range_scan(benchmark::State &st)
{
    const int n = (int)st.range(0);
    HF h = range_field(n, (int)st.range(1));
    const size_t count = (size_t)n * n;
    const uint32_t *bits = (const uint32_t *)h.data;
    double best_scan = 1e30, best_real = 1e30, best_read = 1e30;
    for (auto _ : st) {
        const double scan_s = seconds_of([&] { hf_minmax_of(&h); });
        benchmark::DoNotOptimize(h.min);
        double lo, hi;
        const double real_s = seconds_of([&] { hf_real_range(&h, &lo, &hi); });
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        const double read_s = read_seconds(bits, count);
        best_scan = std::min(best_scan, scan_s);
        best_real = std::min(best_real, real_s);
        best_read = std::min(best_read, read_s);
        st.SetIterationTime(scan_s);
    }
    st.counters["scan_ms"] = best_scan * 1e3;
    st.counters["real_ms"] = best_real * 1e3;
    st.counters["read_ms"] = best_read * 1e3;
    st.counters["scan_ratio"] = best_scan / best_read;
    st.counters["real_ratio"] = best_real / best_read;
    st.SetItemsProcessed(st.iterations() * (long long)count);
}
BENCHMARK(BM_range_scan)
    ->ArgNames({"n", "zeros"})
    ->ArgsProduct({{1024, 2048, 4096}, {0, 1}})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
