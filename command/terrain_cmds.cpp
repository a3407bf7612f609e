// "plasma" and "erode": terrain commands that chain engine operations.
// Each step prints its own messages; the first step that fails ends the
// chain.  "plasma" forces the tile decision of its doublings and puts the
// user's tile_mode back however it ends.
#include "command/terrain_cmds.h"

#include <cmath>

#include "command/dispatcher.h"
#include "engine/arith.h"
#include "engine/basin.h"
#include "engine/generators.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/resize.h"
#include "engine/settings.h"

namespace {

// The side that the doublings reach from start, or -1 once it would pass
// what a heightfield may hold.
long long doubled_side(long long start, double doublings, int tiles)
{
    long long s = start;
    for (int i = 0; i < doublings; i++) {
        s = tiles ? 2 * s : 2 * s - 1;
        if (!hf_size_ok(s, s, 1))
            return -1;
    }
    return s;
}

// size is the real number typed: the number of doublings comes from it,
// and only the final rescale truncates it.
int plasma_steps(double size_typed, double start, double dscale, double dparam, int tiles)
{
    const int size = to_int_trunc(size_typed);
    // A start below one sample, or sizes no heightfield can hold, would
    // make the doublings endless or the first field empty.
    if (!(start >= 1.0)) {
        msg_printf("plasma error: start size must be at least 1.\n");
        return 1;
    }
    if (size < 1) {
        msg_printf("plasma error: size must be at least 1.\n");
        return 1;
    }
    const int first = to_int_trunc(start);
    double ratio = size_typed / start;
    if (ratio < 1)
        ratio = 1;
    const double n = std::log2(ratio);
    if (!std::isfinite(start) || !hf_size_ok(size, size, 1) || !hf_size_ok(first, first, 1) ||
        doubled_side(first, n, tiles) < 0) {
        msg_printf("plasma error: size too large.\n");
        return 1;
    }
    if (gen_random(first, first))
        return 1;
    for (int i = 0; i < n; i++)
        if (h_double(dscale, dparam))
            return 1;
    if (rescale(size, size))
        return 1;
    return hf_name("plasma");
}

}  // namespace

int cmd_plasma(int count, Token *tokens)
{
    // A size that is typed is taken as a real number; one that is missing
    // (or no number) is single_size's default.
    const double size = arg_real(count, tokens, 1, (float)single_size(count, tokens));
    const double start = arg_real(count, tokens, 2, 10.0f);
    const double tile = arg_real(count, tokens, 3, tile_mode == TILE_OFF ? 0.0f : 1.0f);
    const double dscale = arg_real(count, tokens, 4, 0.5f);
    const double dparam = arg_real(count, tokens, 5, 0.0f);
    const int saved = tile_mode;
    tile_mode = tile == 1.0 ? TILE_ON : TILE_OFF;
    const int r = plasma_steps(size, start, dscale, dparam, tile_mode == TILE_ON);
    tile_mode = saved;
    return r;
}

namespace {

// One cycle: carve the flow map of the filled terrain into it.  When a
// step after the flow map's push fails, the map is taken off again so the
// terrain is X as before.
int erode_cycle(int fill, double depth, double smoothing)
{
    if (fillb(fill))
        return 1;
    if (find_ua())
        return 1;
    if (normalize(0, depth) || composit("sub", 0, 0, 0)) {
        stack_pop();
        return 1;
    }
    return smooth_hf(smoothing);
}

}  // namespace

int cmd_erode(int count, Token *tokens)
{
    const int first_fill = arg_int(count, tokens, 1, 100.0f);
    const int fill = arg_int(count, tokens, 2, 10.0f);
    const int cycles = arg_int(count, tokens, 3, 3.0f);
    const double depth = arg_real(count, tokens, 4, 0.1f);
    const double smoothing = arg_real(count, tokens, 5, 0.1f);
    if (fillb(first_fill))
        return 1;
    for (int i = 0; i < cycles; i++) {
        if (key_hit()) {
            msg_printf("erode interrupted.\n");
            break;
        }
        if (erode_cycle(fill, depth, smoothing))
            return 1;
    }
    return hf_name("erode");
}
