// The exports: "saveorb" at levels 5 to 7 (mesh and file, per triangle; the
// time per triangle must stay flat, the mesh being built in linear time),
// the mesh alone against the plain full-search construction it replaces,
// and "savepov" after a 1024 x 1024 PNG save, against that save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench/bench_setup.h"
#include "engine/hf.h"
#include "engine/settings.h"
#include "formats/exports.h"
#include "formats/file_types.h"
#include "formats/orb.h"
#include "tests/unit/orb_reference.h"

namespace {

std::string bench_path(const char *name)
{
    return "/tmp/mox-bench-" + std::to_string(getpid()) + "-" + name;
}

// A terrain-like field on X, 512 x 256 (a map of the whole globe).
void terrain_on_x(int w, int h)
{
    bench_setup_once();
    hooks.msg_tap = [](const char *) {};
    HF *x = HF_X;
    if (x->data && x->xsize == w && x->ysize == h)
        return;
    HF hf;
    hf_new(&hf, w, h, "bench");
    for (int y = 0; y < h; y++)
        for (int i = 0; i < w; i++)
            hf.data[(size_t)y * w + i] =
                (float)(0.5 + 0.25 * sin(i * 0.031) * cos(y * 0.023) + 0.2 * sin((i + y) * 0.07));
    hf_minmax_of(&hf);
    stack_push_hf(&hf);
}

double seconds(void (*f)(int), int arg)
{
    auto t0 = std::chrono::steady_clock::now();
    f(arg);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int faces_of(int level) { return 8 << (2 * (level - 1)); }

void BM_saveorb(benchmark::State &st)
{
    terrain_on_x(512, 256);
    orblevel = (int)st.range(0);
    orbsmooth = 1;
    std::string p = bench_path("orb.inc");
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st)
        benchmark::DoNotOptimize(save_orb(p.c_str()));
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    unlink(p.c_str());
    st.counters["triangles"] = faces_of(orblevel);
    st.counters["us_per_triangle"] = s / st.iterations() / faces_of(orblevel) * 1e6;
}
BENCHMARK(BM_saveorb)->DenseRange(5, 7)->Unit(benchmark::kMillisecond);

// Best of three "saveorb" runs at level 7 over level 5, per triangle: 1 for
// linear time, 16 for the full-search construction.
std::string flat_path;
void saveorb_at(int level)
{
    orblevel = level;
    save_orb(flat_path.c_str());
}

void BM_saveorb_flatness(benchmark::State &st)
{
    terrain_on_x(512, 256);
    orbsmooth = 1;
    flat_path = bench_path("flat.inc");
    double ratio = 0;
    for (auto _ : st) {
        double t5 = 1e9, t7 = 1e9;
        for (int k = 0; k < 3; k++) {
            t5 = std::min(t5, seconds(saveorb_at, 5));
            t7 = std::min(t7, seconds(saveorb_at, 7));
        }
        ratio = (t7 / faces_of(7)) / (t5 / faces_of(5));
    }
    unlink(flat_path.c_str());
    st.counters["ratio"] = ratio;
}
BENCHMARK(BM_saveorb_flatness)->Iterations(1)->Unit(benchmark::kMillisecond);

// The mesh alone, ours and the full search, at one level in the same run;
// "ratio" is our time over the full search's.
void BM_orb_mesh_vs_full_search(benchmark::State &st)
{
    terrain_on_x(512, 256);
    static int level;
    level = (int)st.range(0);
    auto ours = [](int) {
        Orb_mesh m;
        orb_build(HF_X, 0.5, level, 1, &m);
        orb_free(&m);
    };
    auto full = [](int) { benchmark::DoNotOptimize(ref_build(*HF_X, 0.5, level)); };
    double best_ours = 1e9, best_full = 1e9;
    for (auto _ : st) {
        best_ours = std::min(best_ours, seconds(ours, 0));
        best_full = std::min(best_full, seconds(full, 0));
    }
    st.counters["ours_ms"] = best_ours * 1e3;
    st.counters["full_search_ms"] = best_full * 1e3;
    st.counters["ratio"] = best_ours / best_full;
}
BENCHMARK(BM_orb_mesh_vs_full_search)->Arg(5)->Arg(6)->Iterations(3)->Unit(benchmark::kMillisecond);

// "savepov" naming a 1024 x 1024 PNG just saved; "ratio" is the scene's
// time over the PNG save's, both measured here.
void BM_savepov_1024(benchmark::State &st)
{
    terrain_on_x(1024, 1024);
    sigbits = 16;
    static std::string png, pov;
    png = bench_path("hf.png");
    pov = bench_path("scene.pov");
    double t_png = seconds([](int) { save_cmd(png.c_str()); }, 0);
    double best = 1e9;
    for (auto _ : st)
        best = std::min(best, seconds([](int) { savepov(pov.c_str()); }, 0));
    unlink(png.c_str());
    unlink(pov.c_str());
    st.counters["png_save_s"] = t_png;
    st.counters["savepov_s"] = best;
    st.counters["ratio"] = best / t_png;
}
BENCHMARK(BM_savepov_1024)->Unit(benchmark::kMillisecond);

}  // namespace
