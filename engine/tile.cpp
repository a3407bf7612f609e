// The tile test: whether a heightfield's opposite edges join closely enough
// for neighbour reads to wrap around them.
#include "engine/tile.h"

#include <cmath>

#include "engine/msg.h"
#include "engine/settings.h"

int hf_tiles(const HF *hf, int verbose)
{
    if (!hf->data)
        return 1;
    if (!verbose) {
        if (tile_mode == TILE_ON)
            return 1;
        if (tile_mode == TILE_OFF)
            return 0;
    }
    const int xs = hf->xsize, ys = hf->ysize;
    // The test compares the seam with the first step inside the field; a
    // field one sample wide has no such step.
    if (xs < 2 || ys < 2) {
        if (verbose)
            msg_printf("HF appears not to tile.\n");
        return 0;
    }
    const float *v = hf->data;
    double range = (double)hf->max - (double)hf->min;
    if (range == 0.0)
        range = 1.0;

    double h = 0.0;
    for (int r = 0; r < ys; r++) {
        const float *row = v + (size_t)r * xs;
        double first = row[0];
        h += fabs(row[xs - 1] - first) - fabs(row[1] - first);
    }
    h /= (double)ys * range;
    if (verbose)
        msg_printf("horizontal difference = %5.3e\n", (double)(float)h);

    const float *top = v, *second = v + xs, *last = v + (size_t)(ys - 1) * xs;
    double vd = 0.0;
    for (int c = 0; c < xs; c++) {
        double first = top[c];
        vd += fabs(last[c] - first) - fabs(second[c] - first);
    }
    vd /= (double)xs * range;

    int tiles = fabs(vd) < tolerance && fabs(h) < tolerance;
    if (verbose) {
        msg_printf("vertical difference = %5.3e\n", (double)(float)vd);
        msg_printf("tile tolerance %5.3e\n", (double)(float)tolerance);
        msg_printf(tiles ? "HF should be tilable.\n" : "HF appears not to tile.\n");
    }
    return tiles;
}

int tile_check(int verbose)
{
    if (stack_empty())
        return 2;
    return hf_tiles(HF_X, verbose);
}
