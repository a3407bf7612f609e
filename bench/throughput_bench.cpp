// Throughput of the everyday operators on 1024^2 and 2048^2 fields, in
// samples per second (items processed).
#include <benchmark/benchmark.h>

#include "engine/arith.h"
#include "engine/craters.h"
#include "engine/generators.h"
#include "engine/hf.h"
#include "engine/histogram.h"
#include "engine/hooks.h"
#include "engine/random.h"
#include "engine/settings.h"

namespace {

void fresh_stack()
{
    hooks_reset();
    hooks.msg_tap = [](const char *) {};
    settings_defaults();
    stack_init(4);
    seed = 1;
    seed_from_clock = 0;
}

void items(benchmark::State &st, long long n) { st.SetItemsProcessed(st.iterations() * n); }

// Times op on the n x n random field it finds on the stack (n from the
// benchmark's argument).
template <class Op>
void on_random(benchmark::State &st, Op op)
{
    const int n = (int)st.range(0);
    fresh_stack();
    gen_random(n, n);
    for (auto _ : st)
        op();
    items(st, (long long)n * n);
}

void BM_smooth(benchmark::State &st) { on_random(st, [] { smooth_hf(0.5); }); }

void BM_add(benchmark::State &st)
{
    const int n = (int)st.range(0);
    fresh_stack();
    gen_random(n, n);
    for (auto _ : st) {
        st.PauseTiming();
        // Keep a pair on the stack: the operator consumes X and Y.
        HF *dst = stack_push();
        hf_copy(dst, stack_at(1));
        st.ResumeTiming();
        composit("add", 0, 0, 0.0);
    }
    items(st, (long long)n * n);
}

void BM_random(benchmark::State &st)
{
    const int n = (int)st.range(0);
    fresh_stack();
    for (auto _ : st)
        gen_random(n, n);
    items(st, (long long)n * n);
}

void BM_craters(benchmark::State &st) { on_random(st, [] { gen_craters(100, 1.0, 1.0, 10.0); }); }

void BM_equalize(benchmark::State &st) { on_random(st, [] { equalize(1.0); }); }

BENCHMARK(BM_smooth)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_add)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_random)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_craters)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_equalize)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
