// Loading a 4096 x 4096 text PGM (P2) beside netpbm's pamtopnm on the same
// file, timed in the same run: each iteration runs our reader once and the
// tool once (its output thrown away); the counters are the fastest of each
// and their ratio.  Without pamtopnm on the PATH only our time is shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "formats/hf_files.h"

namespace {

double now_s()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BM_p2_load_vs_pamtopnm(benchmark::State &st)
{
    const int side = 4096;
    hooks_reset();
    hooks.msg_tap = [](const char *) {};
    const std::string path = "/tmp/mox-bench-p2-" + std::to_string(getpid()) + ".pgm";
    {
        HF hf;
        hf_new(&hf, side, side, "bench");
        unsigned h = 2463534242u;
        for (size_t i = 0; i < (size_t)side * side; i++) {
            h ^= h << 13;
            h ^= h >> 17;
            h ^= h << 5;
            hf.data[i] = (float)((h >> 8) / 16777216.0);
        }
        write_pgm_ascii(hf, path.c_str());
        hf_free(&hf);
    }
    const int have_tool = system("command -v pamtopnm >/dev/null 2>&1") == 0;
    const std::string tool = "pamtopnm " + path + " >/dev/null";
    double best_ours = 1e30, best_tool = 1e30;
    for (auto _ : st) {
        HF back;
        memset(&back, 0, sizeof back);
        double t0 = now_s();
        benchmark::DoNotOptimize(read_pgm(&back, path.c_str()));
        double ours = now_s() - t0;
        hf_free(&back);
        best_ours = std::min(best_ours, ours);
        if (have_tool) {
            t0 = now_s();
            if (system(tool.c_str()) != 0)
                st.SkipWithError("pamtopnm failed");
            best_tool = std::min(best_tool, now_s() - t0);
        }
        st.SetIterationTime(ours);
    }
    st.counters["ours_ms"] = best_ours * 1e3;
    if (have_tool) {
        st.counters["pamtopnm_ms"] = best_tool * 1e3;
        st.counters["ratio"] = best_ours / best_tool;
    }
    st.SetItemsProcessed(st.iterations() * (long long)side * side);
    unlink(path.c_str());
}

}  // namespace

BENCHMARK(BM_p2_load_vs_pamtopnm)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
