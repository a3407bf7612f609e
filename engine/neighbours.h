// The neighbour rule of every operator that reads around a sample: indices
// wrap around when the field tiles (hf_tiles) and clamp to the edge
// otherwise.  Only indices that fall off an edge pay for the rule, and the
// remainder is taken only for reaches beyond a whole period, so loops can
// run their interior without it and call nb_index on the border alone.
#ifndef MOX_ENGINE_NEIGHBOURS_H
#define MOX_ENGINE_NEIGHBOURS_H

#include <cstdlib>

// Index of position i on an axis of n samples (n >= 1).
inline int nb_index(int i, int n, int wrap)
{
    if ((unsigned)i < (unsigned)n)
        return i;
    if (!wrap)
        return i < 0 ? 0 : n - 1;
    if (i < 0) {
        i += n;
        if (i >= 0)
            return i;
        i %= n;
        return i < 0 ? i + n : i;
    }
    i -= n;
    return i < n ? i : i % n;
}

// Sample (x, y) of a plane of xs x ys samples under the rule.
inline float nb_at(const float *plane, int xs, int ys, int x, int y, int wrap)
{
    return plane[(size_t)nb_index(y, ys, wrap) * (size_t)xs + (size_t)nb_index(x, xs, wrap)];
}

// A table of indices for positions -reach .. n-1+reach of an axis, for loops
// that read a window of neighbours: t[i] is nb_index(i, n, wrap).  The
// returned pointer addresses position 0; release it with nb_table_free.
// Returns null when the table cannot be allocated.
inline int *nb_table(int n, int reach, int wrap)
{
    if (n < 1 || reach < 0)
        return nullptr;
    size_t len = (size_t)n + 2 * (size_t)reach;
    int *t = (int *)malloc(len * sizeof(int));
    if (!t)
        return nullptr;
    for (size_t k = 0; k < len; k++)
        t[k] = nb_index((int)((long long)k - reach), n, wrap);
    return t + reach;
}

inline void nb_table_free(int *t, int reach)
{
    if (t)
        free(t - reach);
}

// Visits every row of a plane of xs x ys samples as runs of columns for
// loops that treat a row's interior as one stretch (so that it can be
// vectorized): run(at, mid, up, down, from, to) handles the columns c from
// `from` up to, not including, `to` of a row whose samples are mid[c], with
// the neighbours mid[c - 1], mid[c + 1], up[c] and down[c]; at is the
// offset in the plane of column `from`.  The interior of each row is one
// run over the plane itself; each end column is a run of one column over
// three-sample copies that hold its neighbours under the rule, so only the
// two end columns pay for it.
template <class Run>
inline void nb_cross_runs(const float *plane, int xs, int ys, int wrap, Run run)
{
    const int left0 = nb_index(-1, xs, wrap), right0 = nb_index(1, xs, wrap);
    const int right_end = nb_index(xs, xs, wrap);
    for (int r = 0; r < ys; r++) {
        const size_t base = (size_t)r * (size_t)xs;
        const float *mid = plane + base;
        const float *up = plane + (size_t)nb_index(r - 1, ys, wrap) * (size_t)xs;
        const float *down = plane + (size_t)nb_index(r + 1, ys, wrap) * (size_t)xs;
        {
            const float m3[3] = {mid[left0], mid[0], mid[right0]};
            const float u3[3] = {0.0f, up[0], 0.0f}, d3[3] = {0.0f, down[0], 0.0f};
            run(base, m3, u3, d3, 1, 2);
        }
        if (xs > 2)
            run(base + 1, mid, up, down, 1, xs - 1);
        if (xs > 1) {
            const int c = xs - 1;
            const float m3[3] = {mid[c - 1], mid[c], mid[right_end]};
            const float u3[3] = {0.0f, up[c], 0.0f}, d3[3] = {0.0f, down[c], 0.0f};
            run(base + (size_t)c, m3, u3, d3, 1, 2);
        }
    }
}

// Visits every sample of a plane of xs x ys samples with its four nearest
// neighbours under the rule: op(at, v, left, right, up, down), where at is
// the sample's offset in the plane.
template <class Op>
inline void nb_cross(const float *plane, int xs, int ys, int wrap, Op op)
{
    nb_cross_runs(plane, xs, ys, wrap,
                  [&](size_t at, const float *mid, const float *up, const float *down, int from,
                      int to) {
                      for (int c = from; c < to; c++)
                          op(at + (size_t)(c - from), mid[c], mid[c - 1], mid[c + 1], up[c], down[c]);
                  });
}

#endif
