// Basin filling ("fillbasin") and the drainage map ("flowmap").
//
// Filling raises every local minimum to the mean of its eight neighbours,
// two passes at a time between X and one scratch field.  The flow map
// routes each sample to its steepest neighbour and counts the samples
// whose flow passes through it.  The rule is defined by repeated
// interior passes that complete every sample whose inflow is final; here
// the same completion is computed in one topological sweep over the
// drainage graph (Kahn's algorithm; each sample drains into one other, so
// the sweep follows a chain downstream from each source for as long as
// the samples it reaches complete, and needs no work list), and each
// sample's completion pass is derived from its inflows so that the
// progress dots come out as the passes would print them.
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

namespace {

// The flow map's working byte of a sample: its flow_dir (0..8) in the low
// four bits, and above them the number of its neighbours inside X that
// drain into it and are not done yet.  Eight neighbours at most, so four
// bits hold the count.  A sample is done once that count is 0 (sources
// from the start); border samples are never completed, so their count
// stays as it was marked.
enum { DIR_BITS = 15, INFLOW_ONE = 16 };

// While a sample waits for its inflow, its slot in the map holds, in place
// of the value it will get, the largest completion pass that its inflows
// done so far have handed on.  Each pass completes at least one interior
// sample, so a pass number is below X's sample count, which a 32-bit count
// holds (hf_size_ok), and the map's slots are 32 bits wide.
inline uint32_t waiting_pass(const float *slot)
{
    uint32_t p;
    memcpy(&p, slot, sizeof p);
    return p;
}

inline void set_waiting_pass(float *slot, uint32_t p) { memcpy(slot, &p, sizeof p); }

}  // namespace

int find_ua()
{
    if (stack_empty())
        return 1;
    HF *x = HF_X;
    const int w = x->xsize, h = x->ysize;
    const int wrap = hf_tiles(x, 0) == 1;
    const size_t n = (size_t)w * h;
    uint8_t *flow = (uint8_t *)malloc(n);
    if (!flow) {
        msg_printf("Error: find_ua: out of memory.\n");
        return 1;
    }
    HF river;
    if (hf_new(&river, w, h, "river")) {
        free(flow);
        return 1;
    }
    float *val = river.data;
    flow_directions(x, flow, wrap);

    // Sources: no neighbour inside X drains into them.
    for (int r = 0; r < h; r++) {
        if (r % 101 == 100)
            msg_printf(".");
        const int inner_row = r > 0 && r < h - 1;
        for (int c = 0; c < w; c++) {
            const size_t i = (size_t)r * w + c;
            int inflow = 0;
            if (inner_row && c > 0 && c < w - 1) {
                const uint8_t *d = flow + i;
                inflow = ((d[-w - 1] & DIR_BITS) == 5) + ((d[-w] & DIR_BITS) == 6) +
                         ((d[-w + 1] & DIR_BITS) == 7) + ((d[1] & DIR_BITS) == 8) +
                         ((d[w + 1] & DIR_BITS) == 1) + ((d[w] & DIR_BITS) == 2) +
                         ((d[w - 1] & DIR_BITS) == 3) + ((d[-1] & DIR_BITS) == 4);
            } else {
                for (int k = 1; k <= 8; k++) {
                    const int nc = c + neighbour_dx[k], nr = r + neighbour_dy[k];
                    if (nc < 0 || nc >= w || nr < 0 || nr >= h)
                        continue;
                    inflow += (flow[(size_t)nr * w + nc] & DIR_BITS) == opposite(k);
                }
            }
            flow[i] = (uint8_t)(flow[i] | inflow * INFLOW_ONE);
            if (inflow == 0)
                val[i] = 1.0f;
        }
    }
    msg_printf(".");

    // A pass completes an interior sample once all its inflow is final; a
    // sample completed earlier in the same pass (earlier in row order)
    // already counts.  So the completion pass of a sample is the largest,
    // over its inflows, of 1 for a source, the inflow's own pass when the
    // inflow precedes it, and one pass more when it follows.
    const long long stride[9] = {0, -(long long)w - 1, -(long long)w, -(long long)w + 1, 1,
                                 (long long)w + 1, w, (long long)w - 1, -1};
    uint32_t last_pass = 0;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            size_t at = (size_t)r * w + c;
            // A source is done with the value 1; a sample that a chain
            // completed is done with at least 2.
            if (flow[at] >= INFLOW_ONE || val[at] != 1.0f)
                continue;
            int ac = c, ar = r;
            uint32_t at_pass = 0;
            for (;;) {
                const int k = flow[at] & DIR_BITS;
                const int dc = ac + neighbour_dx[k], dr = ar + neighbour_dy[k];
                // No direction, or one that leaves X or reaches its border,
                // which never completes.
                if (!k || dc <= 0 || dc >= w - 1 || dr <= 0 || dr >= h - 1)
                    break;
                const size_t d = (size_t)dr * w + dc;
                const uint32_t p = at_pass == 0 ? 1 : (at < d ? at_pass : at_pass + 1);
                uint32_t d_pass = waiting_pass(val + d);
                if (p > d_pass)
                    d_pass = p;
                flow[d] = (uint8_t)(flow[d] - INFLOW_ONE);
                if (flow[d] >= INFLOW_ONE) {
                    set_waiting_pass(val + d, d_pass);
                    break;
                }
                double sum = 0;
                for (int j = 1; j <= 8; j++) {
                    const size_t nb = (size_t)((long long)d + stride[j]);
                    if ((flow[nb] & DIR_BITS) == opposite(j))
                        sum += val[nb];
                }
                val[d] = (float)(1 + sum);
                if (d_pass > last_pass)
                    last_pass = d_pass;
                at = d;
                ac = dc;
                ar = dr;
                at_pass = d_pass;
            }
        }
    // Samples never completed count 0.
    for (size_t i = 0; i < n; i++)
        if (flow[i] >= INFLOW_ONE)
            val[i] = 0.0f;
    // The passes end with one that completes nothing.
    const long passes = (long)last_pass + 1;
    for (long p = 11; p <= passes; p += 11)
        msg_printf(".");
    msg_printf("\n");
    free(flow);

    stack_push_hf(&river);
    hf_minmax();
    oneop("pow", 0.5, 0);
    normalize(0, 1);
    return 0;
}
