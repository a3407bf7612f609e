// Saving and loading a 4096 x 4096 heightfield as a 16-bit PNG and as a
// MAT file, in samples per second.  The PNG figures are to be set against
// libpng's own tools on the same file (pnmtopng, pngtopam).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/settings.h"
#include "formats/hf_files.h"

namespace {

const int side = 4096;

// A smooth terrain-like field, so the compressor sees realistic data.
HF &terrain()
{
    static HF hf;
    if (!hf.data) {
        hooks_reset();
        hooks.msg_tap = [](const char *) {};
        hf_new(&hf, side, side, "bench");
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++)
                hf.data[(size_t)y * side + x] =
                    (float)(0.5 + 0.25 * sin(x * 0.003) * cos(y * 0.002) + 0.2 * sin((x + y) * 0.01));
    }
    return hf;
}

std::string bench_path(const char *ext)
{
    return "/tmp/mox-bench-" + std::to_string(getpid()) + "." + ext;
}

// Counts the samples each iteration handled and removes the file.
void finish(benchmark::State &st, const std::string &p)
{
    st.SetItemsProcessed(st.iterations() * (long long)side * side);
    unlink(p.c_str());
}

// Loads the file written at p again and again, freeing each result.
void load_loop(benchmark::State &st, const std::string &p, int (*read)(HF *, const char *))
{
    for (auto _ : st) {
        HF back;
        memset(&back, 0, sizeof back);
        benchmark::DoNotOptimize(read(&back, p.c_str()));
        hf_free(&back);
    }
    finish(st, p);
}

void BM_png_save(benchmark::State &st)
{
    HF &hf = terrain();
    sigbits = 16;
    std::string p = bench_path("png");
    for (auto _ : st)
        benchmark::DoNotOptimize(write_png(hf, p.c_str()));
    finish(st, p);
}

void BM_png_load(benchmark::State &st)
{
    HF &hf = terrain();
    sigbits = 16;
    std::string p = bench_path("png");
    write_png(hf, p.c_str());
    load_loop(st, p, read_png);
}

void BM_mat_save(benchmark::State &st)
{
    HF &hf = terrain();
    std::string p = bench_path("mat");
    for (auto _ : st)
        benchmark::DoNotOptimize(write_mat(hf, p.c_str(), "topo"));
    finish(st, p);
}

void BM_mat_load(benchmark::State &st)
{
    HF &hf = terrain();
    std::string p = bench_path("mat");
    write_mat(hf, p.c_str(), "topo");
    load_loop(st, p, read_mat);
}

}  // namespace

BENCHMARK(BM_png_save)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_png_load)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_mat_save)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_mat_load)->Unit(benchmark::kMillisecond)->Iterations(5);
