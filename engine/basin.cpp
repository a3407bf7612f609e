// Basin filling ("fillbasin") and the drainage map ("flowmap").
//
// Filling raises every local minimum to the mean of its eight neighbours,
// two passes at a time between X and one scratch field.  The flow map
// routes each sample to its steepest neighbour and counts the samples
// whose flow passes through it.  The rule is defined by repeated
// interior passes that complete every sample whose inflow is final; here
// the same completion is computed in one topological sweep (Kahn's
// algorithm over the drainage graph), and each sample's completion pass is
// derived from its inflows so that the progress dots come out as the
// passes would print them.
#include "engine/basin.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/arith.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/neighbours.h"
#include "engine/operand.h"
#include "engine/tile.h"

namespace {

// Direction codes 1..8; 0 is no direction.  Odd codes are diagonal.
const int neighbour_dx[9] = {0, -1, 0, 1, 1, 1, 0, -1, -1};
const int neighbour_dy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};

inline int opposite(int k) { return k ? ((k + 3) % 8) + 1 : 0; }

// Offsets of the eight neighbours of (c, r) in the sample array, in code
// order; the interior takes fixed strides, the border the wrap/clamp rule.
void neighbour_offsets(int w, int h, int c, int r, int wrap, long long off[9])
{
    off[0] = (long long)r * w + c;
    for (int k = 1; k <= 8; k++) {
        int nc = nb_index(c + neighbour_dx[k], w, wrap);
        int nr = nb_index(r + neighbour_dy[k], h, wrap);
        off[k] = (long long)nr * w + nc;
    }
}

// The first direction of smallest slope among the neighbour values n[1..8]
// around v; diagonal slopes are divided by 1.414 and every slope is rounded
// to single precision before it is compared.
inline int steepest_of(const float n[9], double v, float *out_slope)
{
    float best = INFINITY;
    int dir = 0;
    for (int k = 1; k <= 8; k++) {
        const float s = (k & 1) ? (float)((n[k] - v) / 1.414) : (float)(n[k] - v);
        const int lower = s < best;
        dir = lower ? k : dir;
        best = lower ? s : best;
    }
    *out_slope = best;
    return dir;
}

int steepest_dir(const HF *hf, int c, int r, double *out_slope, int wrap)
{
    long long off[9];
    neighbour_offsets(hf->xsize, hf->ysize, c, r, wrap, off);
    float n[9];
    for (int k = 0; k <= 8; k++)
        n[k] = hf->data[off[k]];
    float s;
    const int dir = steepest_of(n, n[0], &s);
    *out_slope = s;
    return dir;
}

// flow_dir of every sample: the interior by fixed strides, the border by
// the wrap/clamp rule.
void flow_directions(const HF *hf, uint8_t *flow_dir, int wrap)
{
    const int w = hf->xsize, h = hf->ysize;
    double slope;
    for (int r = 0; r < h; r++) {
        const int inner = r > 0 && r < h - 1 && w > 2;
        if (!inner) {
            for (int c = 0; c < w; c++)
                flow_dir[(size_t)r * w + c] = (uint8_t)steepest_dir(hf, c, r, &slope, wrap);
            continue;
        }
        flow_dir[(size_t)r * w] = (uint8_t)steepest_dir(hf, 0, r, &slope, wrap);
        flow_dir[(size_t)r * w + w - 1] = (uint8_t)steepest_dir(hf, w - 1, r, &slope, wrap);
        const float *m = hf->data + (size_t)r * w;
        for (int c = 1; c < w - 1; c++) {
            const float *p = m + c;
            const float n[9] = {p[0], p[-w - 1], p[-w], p[-w + 1], p[1],
                                p[w + 1], p[w], p[w - 1], p[-1]};
            float s;
            flow_dir[(size_t)r * w + c] = (uint8_t)steepest_of(n, n[0], &s);
        }
    }
}

// One filling pass; returns the number of local minima (samples with no
// strictly lower neighbour, flat ones included).
long fill_pass(HF *dst, const HF *src, int wrap)
{
    const int w = src->xsize, h = src->ysize;
    const float *s = src->data;
    float *d = dst->data;
    long count = 0;
    auto border = [&](int c, int r) {
        long long off[9];
        neighbour_offsets(w, h, c, r, wrap, off);
        const float v = s[off[0]];
        int lower = 0;
        double sum = 0;
        for (int k = 1; k <= 8; k++) {
            lower |= s[off[k]] < v;
            sum += s[off[k]];
        }
        d[off[0]] = lower ? v : (float)(0.125 * sum);
        count += !lower;
    };
    if (w < 3 || h < 3) {
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++)
                border(c, r);
        return count;
    }
    for (int c = 0; c < w; c++) {
        border(c, 0);
        border(c, h - 1);
    }
    for (int r = 1; r < h - 1; r++) {
        border(0, r);
        border(w - 1, r);
        const float *p = s + (size_t)r * w;
        float *q = d + (size_t)r * w;
        for (int c = 1; c < w - 1; c++) {
            const float *a = p + c - w, *m = p + c, *b = p + c + w;
            const float v = *m;
            const float n1 = a[-1], n2 = a[0], n3 = a[1], n4 = m[1];
            const float n5 = b[1], n6 = b[0], n7 = b[-1], n8 = m[-1];
            const int lower = (n1 < v) | (n2 < v) | (n3 < v) | (n4 < v) | (n5 < v) | (n6 < v) |
                              (n7 < v) | (n8 < v);
            const double sum = (double)n1 + n2 + n3 + n4 + n5 + n6 + n7 + n8;
            q[c] = lower ? v : (float)(0.125 * sum);
            count += !lower;
        }
    }
    return count;
}

}  // namespace

int fillb(int iterations)
{
    HF *x = real_operand("fillb error: matrix is complex.\n");
    if (!x)
        return 1;
    HF scratch;
    if (hf_new(&scratch, x->xsize, x->ysize, "temp"))
        return 1;
    const int wrap = hf_tiles(x, 0) == 1;
    int interrupted = 0;
    for (int pair = 0; pair < iterations; pair++) {
        fill_pass(&scratch, x, wrap);
        long changed = fill_pass(x, &scratch, wrap);
        if (iterations > 1)
            msg_printf("%ld.", changed);
        if (changed == 0)
            break;
        if (key_hit()) {
            msg_printf("keyboard interrupt.\n");
            interrupted = 1;
            break;
        }
    }
    hf_free(&scratch);
    hf_minmax_of(x);
    if (iterations > 1 && !interrupted)
        msg_printf("\n");
    return 0;
}

int find_ua()
{
    if (stack_empty())
        return 1;
    HF *x = HF_X;
    const int w = x->xsize, h = x->ysize;
    const int wrap = hf_tiles(x, 0) == 1;
    const size_t n = (size_t)w * h;
    uint8_t *flow_dir = (uint8_t *)calloc(n, 1);
    uint8_t *flow_done = (uint8_t *)calloc(n, 1);
    uint8_t *pending = (uint8_t *)calloc(n, 1);
    int32_t *pass = (int32_t *)calloc(n, sizeof(int32_t));
    uint32_t *queue = (uint32_t *)malloc(n * sizeof(uint32_t));
    auto release = [&]() {
        free(flow_dir);
        free(flow_done);
        free(pending);
        free(pass);
        free(queue);
    };
    if (!flow_dir || !flow_done || !pending || !pass || !queue) {
        release();
        msg_printf("Error: find_ua: out of memory.\n");
        return 1;
    }
    HF river;
    if (hf_new(&river, w, h, "river")) {
        release();
        return 1;
    }
    float *val = river.data;
    flow_directions(x, flow_dir, wrap);

    // Sources: no neighbour inside X drains into them.
    size_t head = 0, tail = 0;
    for (int r = 0; r < h; r++) {
        if (r % 101 == 100)
            msg_printf(".");
        const int inner_row = r > 0 && r < h - 1;
        for (int c = 0; c < w; c++) {
            const size_t i = (size_t)r * w + c;
            int inflow = 0;
            if (inner_row && c > 0 && c < w - 1) {
                const uint8_t *d = flow_dir + i;
                inflow = (d[-w - 1] == 5) + (d[-w] == 6) + (d[-w + 1] == 7) + (d[1] == 8) +
                         (d[w + 1] == 1) + (d[w] == 2) + (d[w - 1] == 3) + (d[-1] == 4);
            } else {
                for (int k = 1; k <= 8; k++) {
                    const int nc = c + neighbour_dx[k], nr = r + neighbour_dy[k];
                    if (nc < 0 || nc >= w || nr < 0 || nr >= h)
                        continue;
                    inflow += flow_dir[(size_t)nr * w + nc] == opposite(k);
                }
            }
            if (inflow == 0) {
                flow_done[i] = 1;
                val[i] = 1.0f;
                queue[tail++] = (uint32_t)i;
            } else {
                pending[i] = (uint8_t)inflow;
            }
        }
    }
    msg_printf(".");

    // A pass completes an interior sample once all its inflow is final; a
    // sample completed earlier in the same pass (earlier in row order)
    // already counts.  So the completion pass of a sample is the largest,
    // over its inflows, of 1 for a source, the inflow's own pass when the
    // inflow precedes it, and one pass more when it follows.
    // Border samples never complete; marking them lets the sweep find a
    // sample's downstream by a fixed stride and test it with one load.
    enum { DONE = 1, BORDER = 2 };
    for (int c = 0; c < w; c++) {
        flow_done[c] |= BORDER;
        flow_done[(size_t)(h - 1) * w + c] |= BORDER;
    }
    for (int r = 0; r < h; r++) {
        flow_done[(size_t)r * w] |= BORDER;
        flow_done[(size_t)r * w + w - 1] |= BORDER;
    }
    const long long stride[9] = {0, -(long long)w - 1, -(long long)w, -(long long)w + 1, 1,
                                 (long long)w + 1, w, (long long)w - 1, -1};
    int32_t last_pass = 0;
    while (head < tail) {
        const size_t i = queue[head++];
        const int k = flow_dir[i];
        if (!k)
            continue;
        size_t d;
        if (flow_done[i] & BORDER) {
            const int c = (int)(i % w) + neighbour_dx[k], r = (int)(i / w) + neighbour_dy[k];
            if (c < 0 || c >= w || r < 0 || r >= h)
                continue;
            d = (size_t)r * w + c;
        } else {
            d = (size_t)((long long)i + stride[k]);
        }
        if (flow_done[d])
            continue;
        const int32_t p = pass[i] == 0 ? 1 : (i < d ? pass[i] : pass[i] + 1);
        if (p > pass[d])
            pass[d] = p;
        if (--pending[d])
            continue;
        double sum = 0;
        for (int j = 1; j <= 8; j++) {
            const size_t nb = (size_t)((long long)d + stride[j]);
            if (flow_dir[nb] == opposite(j))
                sum += val[nb];
        }
        val[d] = (float)(1 + sum);
        flow_done[d] = DONE;
        if (pass[d] > last_pass)
            last_pass = pass[d];
        queue[tail++] = (uint32_t)d;
    }
    // The passes end with one that completes nothing.
    const long passes = (long)last_pass + 1;
    for (long p = 11; p <= passes; p += 11)
        msg_printf(".");
    msg_printf("\n");
    release();

    stack_push_hf(&river);
    hf_minmax();
    oneop("pow", 0.5, 0);
    normalize(0, 1);
    return 0;
}
