// The per-sample operators on 2048^2 and 4096^2 fields, each set beside a
// memory-bandwidth yardstick measured in the same run: the triad
// a[i] = b[i] + s * c[i] over three arrays of the field's sample count,
// already touched, so it pays no page faults.  Each iteration restores the
// operator's input outside the timed region (into the buffers the stack
// already holds, as repeated commands would find them), times the operator,
// then times the triad.  The counters are the fastest of each: "op_ms",
// "triad_ms" and their "ratio".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

void run_operator(benchmark::State &st, int pair, const std::function<void()> &op)
{
    const int n = (int)st.range(0);
    const HF &in = input(n);
    const size_t count = (size_t)n * n;
    Triad &t = triad_arrays(count);
    bench_setup_once();
    hooks.msg_tap = [](const char *) {};
    tile_mode = TILE_AUTO;
    stack_init(4);
    hf_copy(stack_push(), &in);
    double best_op = 1e30, best_triad = 1e30;
    for (auto _ : st) {
        restore(in, pair);
        const double op_s = seconds_of(op);
        const double triad_s = seconds_of([&] { triad(t.a, t.b, t.c, count, 0.5f); });
        benchmark::DoNotOptimize(t.a[count / 2]);
        best_op = std::min(best_op, op_s);
        best_triad = std::min(best_triad, triad_s);
        st.SetIterationTime(op_s);
    }
    st.counters["op_ms"] = best_op * 1e3;
    st.counters["triad_ms"] = best_triad * 1e3;
    st.counters["ratio"] = best_op / best_triad;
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

}  // namespace
