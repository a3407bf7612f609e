// What every timing needs before its first run: the headless hooks, the
// default settings and a small stack, set up once per process.
#ifndef MOX_BENCH_SETUP_H
#define MOX_BENCH_SETUP_H

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/settings.h"

inline void bench_setup_once()
{
    static int done = 0;
    if (!done) {
        hooks_reset();
        settings_defaults();
        stack_init(4);
        done = 1;
    }
}

#endif
