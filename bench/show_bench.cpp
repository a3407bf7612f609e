// "show" of a 1024 x 1024 and a 4096 x 4096 field into the 600 x 600 view
// area of the 1024 x 768 screen: the grey picture with its markers and
// name drawn on a memory canvas, then one blit onto the view area (here a
// sub-bitmap of a memory screen, so only our own work is timed).
//
// The yardstick is the least any picture of the field costs: the same range
// scan, then the grey level of each shown pixel's sample written straight
// into the view area, with no canvas, markers or name.  "ratio" is our
// best time over its.
#include <benchmark/benchmark.h>

#include <allegro.h>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "bench/bench_setup.h"
#include "engine/show_map.h"
#include "frontend/show_picture.h"

namespace {

struct Scene {
    BITMAP *screen_bmp, *area, *canvas;
    HF hf;
    explicit Scene(int n)
    {
        static int up = 0;
        if (!up) {
            install_allegro(SYSTEM_NONE, &errno, atexit);
            up = 1;
        }
        bench_setup_once();
        screen_bmp = create_bitmap_ex(8, 1024, 768);
        area = create_sub_bitmap(screen_bmp, 5, 5, 600, 600);
        canvas = create_bitmap_ex(8, 600, 600);
        hf.data = nullptr;
        hf_new(&hf, n, n, "bench");
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++)
                hf.data[(size_t)y * n + x] =
                    (float)(0.5 + 0.25 * sin(x * 0.003) * cos(y * 0.002) + 0.2 * sin((x + y) * 0.01));
        hf_minmax_of(&hf);
    }
    ~Scene()
    {
        hf_free(&hf);
        destroy_bitmap(canvas);
        destroy_bitmap(area);
        destroy_bitmap(screen_bmp);
    }
    double ours()
    {
        auto t0 = std::chrono::steady_clock::now();
        clear_to_color(canvas, 0);
        const Show_look look = {1.0f, 0, 0, 1, 0.0, 0.0, 0.0, -3.2};
        const Marker_places m = show_single(canvas, &hf, 600, 600, look);
        show_labels(canvas, &hf, 600, 600, m, 1);
        blit(canvas, area, 0, 0, 0, 0, 600, 600);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double scan_and_pixels()
    {
        auto t0 = std::chrono::steady_clock::now();
        double lo, hi;
        hf_real_range(&hf, &lo, &hi);
        const Grey_scale g = grey_scale(lo, hi);
        for (int y = 0; y < 600; y++) {
            const float *src = hf.data + (size_t)(y * (long long)hf.ysize / 600) * hf.xsize;
            unsigned char *dst = area->line[y];
            for (int x = 0; x < 600; x++)
                dst[x] = (unsigned char)grey_level(g, src[x * (long long)hf.xsize / 600]);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_ShowVsScanAndPixels(benchmark::State &state)
{
    Scene s((int)state.range(0));
    double best_ours = 1e30, best_least = 1e30;
    for (auto _ : state) {
        for (int r = 0; r < 9; r++) {
            const double o = s.ours(), l = s.scan_and_pixels();
            best_ours = o < best_ours ? o : best_ours;
            best_least = l < best_least ? l : best_least;
        }
    }
    state.counters["ours_ms"] = best_ours * 1e3;
    state.counters["least_ms"] = best_least * 1e3;
    state.counters["ratio"] = best_ours / best_least;
}

BENCHMARK(BM_ShowVsScanAndPixels)->Arg(1024)->Arg(4096)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
