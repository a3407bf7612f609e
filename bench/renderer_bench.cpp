// The landscape renderer against its floor: "fsynth" fields of 256, 512
// and 1024 squared drawn at mesh step 1 into a 600 x 600 memory bitmap with
// the default camera, once per shader; in the same run the library's
// triangle() alone draws the very triangles that drawing handed it
// (recorded once), plus their edge lines for WIRE.  "ratio" is the
// renderer's best time over the floor's best.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/bench_setup.h"
#include "engine/spectral.h"
#include "engine/view_params.h"
#include "frontend/renderer.h"

namespace {

const int target = 600;

// A fixed seed keeps the field the same, and finite, from run to run.
const HF &field(int n)
{
    static HF fields[3];
    HF &f = fields[n == 256 ? 0 : n == 512 ? 1 : 2];
    if (!f.data) {
        bench_setup_once();
        hooks.msg_tap = [](const char *) {};
        seed_from_clock = 0;
        seed = 12345;
        gen_fsynth(n, 2.1);
        hf_copy(&f, HF_X);
        hf_minmax_of(&f);
        for (long i = 0; i < (long)n * n; i++)
            if (!std::isfinite(f.data[i]))
                f.data[i] = 0.0f;
    }
    return f;
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RenderVsTriangle(benchmark::State &state)
{
    const int n = (int)state.range(0), sh = (int)state.range(1);
    const HF &f = field(n);
    if (!system_driver)
        install_allegro(SYSTEM_NONE, &errno, atexit);
    nskip = 1;
    square_mode = 0;
    view_params_reset();
    BITMAP *bmp = create_bitmap_ex(8, target, target);
    View_camera cam;
    view_camera_setup(&cam, f.xsize, f.ysize, f.min, f.max, target, target, 1024, 768);

    // One drawing with the record on, for the floor's triangles.
    const int cells = (n - 1) * (n - 1);
    std::vector<int> tris((size_t)14 * cells);
    Render_log log;
    memset(&log, 0, sizeof log);
    log.tri = reinterpret_cast<int(*)[7]>(tris.data());
    log.tri_capacity = 2 * cells;
    render_log = &log;
    clear_to_color(bmp, 0);
    render_hf(bmp, &cam, f.data, f.xsize, f.ysize, sh, 0, nullptr, nullptr);
    render_log = nullptr;

    double best_ours = 1e30, best_floor = 1e30;
    for (auto _ : state) {
        clear_to_color(bmp, 0);
        auto t0 = std::chrono::steady_clock::now();
        render_hf(bmp, &cam, f.data, f.xsize, f.ysize, sh, 0, nullptr, nullptr);
        double ours = seconds_since(t0);

        clear_to_color(bmp, 0);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < log.tri_count; i++) {
            const int *t = log.tri[i];
            triangle(bmp, t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
            if (sh == SHADE_WIRE) {
                line(bmp, t[0], t[1], t[2], t[3], NCOLORS);
                line(bmp, t[2], t[3], t[4], t[5], NCOLORS);
                line(bmp, t[4], t[5], t[0], t[1], NCOLORS);
            }
        }
        double floor = seconds_since(t0);
        if (ours < best_ours)
            best_ours = ours;
        if (floor < best_floor)
            best_floor = floor;
    }
    state.counters["ours_ms"] = best_ours * 1e3;
    state.counters["triangle_ms"] = best_floor * 1e3;
    state.counters["ratio"] = best_ours / best_floor;
    state.counters["triangles"] = log.tri_count;
    destroy_bitmap(bmp);
}

BENCHMARK(BM_RenderVsTriangle)
    ->ArgsProduct({{256, 512, 1024}, {SHADE_WIRE, SHADE_HEIGHT, SHADE_SLOPE, SHADE_LIGHT}})
    ->ArgNames({"n", "shader"})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
