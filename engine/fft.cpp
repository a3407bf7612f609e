// Mixed-radix fast Fourier transform of single-precision data in place, for
// any length, in any number of dimensions.
//
// A length's factor list follows R. C. Singleton's mixed-radix algorithm
// ("An algorithm for computing the mixed radix fast Fourier transform", IEEE
// Transactions on Audio and Electroacoustics, 1969): square factors taken once
// at the front and once, mirrored, at the end, around a square-free middle.
// That list decides which lengths are accepted (at most FFT_MAX_FACTORS) and
// which work arrays a call wants.
//
// The transform proper runs on a few sequences at a time.  A pass gathers W
// sequences of its dimension (up to 64 adjacent columns, or 8 rows
// transposed in 4 x 4 tiles) into a lane buffer where each index is one row
// of W floats, so every butterfly works on whole vectors of lanes (GCC's
// generic vector types) with one rotation factor, and the buffer stays in
// cache whatever the dimension's stride.  The stages are decimation in
// frequency, radix 2, 3, 4 and 5 by hand and any other small odd factor by
// the direct method with cosine and sine tables; a block too large for the
// first-level cache is split depth first.  The digit-reversed result goes
// back in natural order, scaled on the last pass, as it is scattered into
// the field.  A length with a large prime factor is done by Bluestein's
// method instead: a chirp-weighted circular convolution of a power-of-two
// length, so it costs O(n log n) rather than O(n p).  Rotation factors and
// chirps are taken from cosines and sines computed in double precision and
// rounded once to single, which keeps the error growing like log n.
//
// The work arrays, plans and chirps live here between calls and only grow;
// every failure releases them.
#include "engine/fft.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/operand.h"

namespace {

// The system's single-precision constants.
const float SIN60 = 0.8660254f;
const float COS72 = 0.309017f;
const float SIN72 = 0.95105654f;
const float PI_F = 3.1415927f;

// Odd factors up to this may be done directly; a length with a larger
// prime factor goes through Bluestein's convolution.
const int DIRECT_MAX = 127;
// A direct factor p costs about p / CHIRP_COST per sample of what one
// convolution costs per sample of its own length.
const long long CHIRP_COST = 55;
// Blocks of the lane buffer up to this many bytes finish all their stages
// at once (they stay in the first-level cache).
const size_t BLOCK_BYTES = 16384;
// The lane buffer is kept below this many bytes by using fewer lanes.
const size_t LANE_BUFFER_MAX = (size_t)64 << 20;
// The longest convolution; a length needing more is refused as too large.
const long long CHIRP_MAX = 1LL << 27;

// The work arrays every call wants at the capacities it names (the longest
// dimension, from fftnf): the factor capacity bounds the odd factors a
// length may have and the permutation capacity its square-free part, as
// the refusals say.  cos_tab and sin_tab serve the direct odd factors; the
// scratch arrays and perm_tab are held at those sizes for the limits they
// set, the lane passes keep their own arrays below.
float *scratch_re;
float *scratch_im;
float *cos_tab;     // cos(2 pi k / p) for the general factor in hand
float *sin_tab;     // sin(2 pi k / p), signed with the direction
int *perm_tab;
int factor_cap;     // entries of the four float arrays
int perm_cap;       // entries of perm_tab
int table_p;        // the factor and direction cos_tab/sin_tab hold
float table_dir;

float *lane_mem;    // the lane buffer, rows of W floats: both planes in one block
float *lane_re;
float *lane_im;
size_t lane_cap;    // floats in each plane

const char *const DIMENSION_ERROR = "Error: fftnf() - dimension error\n";
const char *const FACTOR_ERROR = "Error: fftradixf() - exceeded number of factors\n";
const char *const MEMORY_ERROR = "Error: fftradixf() - insufficient memory.\n";

int grow_float(float **p, size_t n)
{
    float *q = (float *)realloc(*p, n * sizeof(float));
    if (!q)
        return 1;
    *p = q;
    return 0;
}

// A lane buffer of at least this many floats in each plane.  The imaginary
// plane starts 2112 bytes past a multiple of 4 KiB from the real one, so the
// legs of a butterfly in the two planes never compete for the same cache
// sets however far apart the legs are.
int lane_buffer(size_t floats)
{
    if (floats <= lane_cap && lane_mem)
        return 0;
    const size_t gap = (528 + 1024 - floats % 1024) % 1024;
    void *q = nullptr;
    if (posix_memalign(&q, 64, (2 * floats + gap) * sizeof(float)) != 0)
        return 1;
    free(lane_mem);
    lane_mem = (float *)q;
    lane_re = lane_mem;
    lane_im = lane_mem + floats + gap;
    lane_cap = floats;
    return 0;
}

template <class T>
int grow_array(T **p, size_t *cap, size_t n)
{
    if (n <= *cap && *p)
        return 0;
    T *q = (T *)realloc(*p, n * sizeof(T));
    if (!q)
        return 1;
    *p = q;
    *cap = n;
    return 0;
}

// Work arrays of at least the wanted capacities; 1 when any is missing.
int work_arrays(int want_f, int want_p)
{
    if (want_f > factor_cap) {
        int bad = 0;
        bad |= grow_float(&scratch_re, (size_t)want_f);
        bad |= grow_float(&scratch_im, (size_t)want_f);
        bad |= grow_float(&cos_tab, (size_t)want_f);
        bad |= grow_float(&sin_tab, (size_t)want_f);
        if (bad)
            return 1;
        factor_cap = want_f;
        table_p = 0;
    }
    if (want_p > perm_cap) {
        int *q = (int *)realloc(perm_tab, (size_t)want_p * sizeof(int));
        if (!q)
            return 1;
        perm_tab = q;
        perm_cap = want_p;
    }
    return !scratch_re || !scratch_im || !cos_tab || !sin_tab || !perm_tab;
}

void general_tables(int p, float dir)
{
    if (table_p == p && table_dir == dir)
        return;
    double step = 2.0 * (double)(dir * PI_F) / p;
    for (int k = 0; k < p; k++) {
        cos_tab[k] = (float)cos(step * k);
        sin_tab[k] = (float)sin(step * k);
    }
    table_p = p;
    table_dir = dir;
}

// e^(dir 2 pi i num / den) rounded to single precision, num reduced first
// so the angle is exact before the cosine.
inline void unit_root(float *out, long long num, long long den, double dir)
{
    num %= den;
    double a = dir * 2.0 * M_PI * (double)num / (double)den;
    out[0] = (float)cos(a);
    out[1] = (float)sin(a);
}

// A length's stages in the order they run.  Stage s splits each sequence
// of fac[s] * len[s] indices into fac[s] of len[s]; its rotation factors
// w^(j m), j = 1 .. len - 1, m = 1 .. fac - 1, are complex pairs from rot +
// 2 rot_at[s].  order[k] is the buffer row that holds output k.
struct Plan {
    int n;
    float dir;
    int nf;
    int fac[64];
    int len[64];
    size_t rot_at[64];
    float *rot;
    size_t rot_cap;   // floats
    int *order;
    size_t order_cap;
};

// The stages in the order they run: 4s, then odd factors, then a lone 2
// (which then needs no rotation factors).
int plan_factors(int n, int fac[])
{
    int nf = 0, k = n;
    while (k % 4 == 0) {
        fac[nf++] = 4;
        k /= 4;
    }
    int two = k % 2 == 0;
    if (two)
        k /= 2;
    for (long long j = 3; j * j <= k; j += 2)
        while (k % j == 0) {
            fac[nf++] = (int)j;
            k /= (int)j;
        }
    if (k > 1)
        fac[nf++] = k;
    if (two)
        fac[nf++] = 2;
    return nf;
}

// The power of two Bluestein's convolution of a length n takes.
long long chirp_length(int n)
{
    long long m = 1;
    while (m < 2LL * n - 1)
        m *= 2;
    return m;
}

// 1 when a length is cheaper by Bluestein's method than directly: its
// largest prime factor is above DIRECT_MAX, or costs more than the
// convolution (from about 110 when the convolution is 2n long, 220 at 4n).
int use_chirp(int n)
{
    int fac[64], nf = plan_factors(n, fac), big = 1;
    for (int i = 0; i < nf; i++)
        big = fac[i] > big ? fac[i] : big;
    return big > DIRECT_MAX || (big > 5 && (long long)big * n > CHIRP_COST * chirp_length(n));
}

int plan_build(Plan *pl, int n, float dir)
{
    if (pl->n == n && pl->dir == dir)
        return 0;
    pl->n = 0;
    if (grow_array(&pl->rot, &pl->rot_cap, 2 * (size_t)n) ||
        grow_array(&pl->order, &pl->order_cap, (size_t)n))
        return 1;
    pl->nf = plan_factors(n, pl->fac);
    size_t at = 0;
    int len = n;
    for (int s = 0; s < pl->nf; s++) {
        const int p = pl->fac[s];
        len /= p;
        pl->len[s] = len;
        pl->rot_at[s] = at;
        for (int j = 1; j < len; j++)
            for (int m = 1; m < p; m++)
                unit_root(pl->rot + 2 * (at + (size_t)(j - 1) * (p - 1) + (m - 1)),
                          (long long)j * m, (long long)p * len, dir);
        at += (size_t)(len > 1 ? len - 1 : 0) * (p - 1);
    }
    // Position r = sum m_s len[s] holds output k = sum m_s (fac[0] .. fac[s-1]).
    for (int r = 0; r < n; r++) {
        long long k = 0, mult = 1;
        for (int s = 0; s < pl->nf; s++) {
            k += (long long)((r / pl->len[s]) % pl->fac[s]) * mult;
            mult *= pl->fac[s];
        }
        pl->order[k] = r;
    }
    pl->n = n;
    pl->dir = dir;
    return 0;
}

void plan_free(Plan *pl)
{
    free(pl->rot);
    free(pl->order);
    memset(pl, 0, sizeof *pl);
}

// Bluestein's method for a length n: with c_t = e^(dir pi i t^2 / n),
// X_k = c_k sum_j (x_j c_j) conj(c_(k-j)), a circular convolution of length
// m >= 2n - 1 done by a transform, a product with the transform of the
// conjugate chirp (spectrum), and a transform the other way.
struct Chirp {
    int n;
    float dir;
    int m;
    float *in;        // n pairs: c_j
    float *out;       // n pairs: c_k / m
    float *spectrum;  // m pairs, natural order
    size_t in_cap, out_cap, m_cap;
    int ready;        // the spectrum is computed
    unsigned used;    // when last asked for
    const Plan *fwd;  // the transforms of length m, dir and -dir, for this pass
    const Plan *inv;
};

// The plans and chirps of the last few lengths and directions (a 2-D field
// of two lengths, transformed both ways, keeps them all), the least recently
// used one rebuilt when another is wanted.
const int PLAN_SLOTS = 6;
const int CHIRP_SLOTS = 2;
Plan plans[PLAN_SLOTS];
unsigned plan_used[PLAN_SLOTS];
Chirp chirps[CHIRP_SLOTS];
unsigned use_clock;

const Plan *plan_for(int n, float dir)
{
    int slot = 0;
    for (int i = 0; i < PLAN_SLOTS; i++) {
        if (plans[i].n == n && plans[i].dir == dir) {
            slot = i;
            break;
        }
        if (plan_used[i] < plan_used[slot])
            slot = i;
    }
    plan_used[slot] = ++use_clock;
    return plan_build(&plans[slot], n, dir) ? nullptr : &plans[slot];
}

typedef float v4 __attribute__((vector_size(16), __may_alias__));

template <class V>
constexpr int lanes_of()
{
    return (int)(sizeof(V) / sizeof(float));
}

template <class V>
inline V ld(const float *p)
{
    return *(const V *)p;
}

template <class V>
inline void st(float *p, V v)
{
    *(V *)p = v;
}

template <class V>
inline void rotate(V &r, V &i, float c, float s)
{
    V t = r * c - i * s;
    i = r * s + i * c;
    r = t;
}

// Output m of a butterfly, turned by its rotation pair w (TW 1) and stored
// at leg m, at floats from the first.
template <class V, int TW>
inline void put_leg(float *r, float *i, ptrdiff_t at, const float *w, V yr, V yi)
{
    if (TW)
        rotate(yr, yi, w[0], w[1]);
    st(r + at, yr);
    st(i + at, yi);
}

// Butterflies over the NV vectors of one row: legs d floats apart, w the
// rotation pairs of legs 1 .. p - 1 (TW 0: none).
template <class V, int NV, int TW>
inline void bfly2(float *re, float *im, ptrdiff_t d, const float *w, float)
{
    const int VL = lanes_of<V>();
    for (int v = 0; v < NV; v++) {
        float *r = re + v * VL, *i = im + v * VL;
        V ar = ld<V>(r), ai = ld<V>(i), br = ld<V>(r + d), bi = ld<V>(i + d);
        st(r, ar + br);
        st(i, ai + bi);
        put_leg<V, TW>(r, i, d, w, ar - br, ai - bi);
    }
}

template <class V, int NV, int TW>
inline void bfly3(float *re, float *im, ptrdiff_t d, const float *w, float dir)
{
    const int VL = lanes_of<V>();
    const float s60 = dir * SIN60;
    for (int v = 0; v < NV; v++) {
        float *r = re + v * VL, *i = im + v * VL;
        V x0r = ld<V>(r), x0i = ld<V>(i);
        V x1r = ld<V>(r + d), x1i = ld<V>(i + d), x2r = ld<V>(r + 2 * d), x2i = ld<V>(i + 2 * d);
        V sr = x1r + x2r, si = x1i + x2i;
        V dr = x1r - x2r, di = x1i - x2i;
        st(r, x0r + sr);
        st(i, x0i + si);
        V tr = x0r - 0.5f * sr, ti = x0i - 0.5f * si;
        V ur = s60 * dr, ui = s60 * di;
        V y1r = tr - ui, y1i = ti + ur;
        V y2r = tr + ui, y2i = ti - ur;
        put_leg<V, TW>(r, i, d, w + 0, y1r, y1i);
        put_leg<V, TW>(r, i, 2 * d, w + 2, y2r, y2i);
    }
}

template <class V, int NV, int TW>
inline void bfly4(float *re, float *im, ptrdiff_t d, const float *w, float dir)
{
    const int VL = lanes_of<V>();
    for (int v = 0; v < NV; v++) {
        float *r = re + v * VL, *i = im + v * VL;
        V x0r = ld<V>(r), x0i = ld<V>(i), x1r = ld<V>(r + d), x1i = ld<V>(i + d);
        V x2r = ld<V>(r + 2 * d), x2i = ld<V>(i + 2 * d);
        V x3r = ld<V>(r + 3 * d), x3i = ld<V>(i + 3 * d);
        V a0r = x0r + x2r, a0i = x0i + x2i;
        V a1r = x0r - x2r, a1i = x0i - x2i;
        V b0r = x1r + x3r, b0i = x1i + x3i;
        V b1r = dir * (x1r - x3r), b1i = dir * (x1i - x3i);
        st(r, a0r + b0r);
        st(i, a0i + b0i);
        V y2r = a0r - b0r, y2i = a0i - b0i;
        V y1r = a1r - b1i, y1i = a1i + b1r;
        V y3r = a1r + b1i, y3i = a1i - b1r;
        put_leg<V, TW>(r, i, d, w + 0, y1r, y1i);
        put_leg<V, TW>(r, i, 2 * d, w + 2, y2r, y2i);
        put_leg<V, TW>(r, i, 3 * d, w + 4, y3r, y3i);
    }
}

template <class V, int NV, int TW>
inline void bfly5(float *re, float *im, ptrdiff_t d, const float *w, float dir)
{
    const int VL = lanes_of<V>();
    const float c72 = COS72, s72 = dir * SIN72;
    const float c144 = c72 * c72 - s72 * s72, s144 = 2.0f * c72 * s72;
    for (int v = 0; v < NV; v++) {
        float *r = re + v * VL, *i = im + v * VL;
        V x0r = ld<V>(r), x0i = ld<V>(i);
        V x1r = ld<V>(r + d), x1i = ld<V>(i + d), x4r = ld<V>(r + 4 * d), x4i = ld<V>(i + 4 * d);
        V x2r = ld<V>(r + 2 * d), x2i = ld<V>(i + 2 * d);
        V x3r = ld<V>(r + 3 * d), x3i = ld<V>(i + 3 * d);
        V a1r = x1r + x4r, a1i = x1i + x4i;
        V b1r = x1r - x4r, b1i = x1i - x4i;
        V a2r = x2r + x3r, a2i = x2i + x3i;
        V b2r = x2r - x3r, b2i = x2i - x3i;
        st(r, x0r + a1r + a2r);
        st(i, x0i + a1i + a2i);
        V pr = a1r * c72 + a2r * c144 + x0r, pi = a1i * c72 + a2i * c144 + x0i;
        V qr = b1r * s72 + b2r * s144, qi = b1i * s72 + b2i * s144;
        V y1r = pr - qi, y1i = pi + qr, y4r = pr + qi, y4i = pi - qr;
        pr = a1r * c144 + a2r * c72 + x0r;
        pi = a1i * c144 + a2i * c72 + x0i;
        qr = b1r * s144 - b2r * s72;
        qi = b1i * s144 - b2i * s72;
        V y2r = pr - qi, y2i = pi + qr, y3r = pr + qi, y3i = pi - qr;
        put_leg<V, TW>(r, i, d, w + 0, y1r, y1i);
        put_leg<V, TW>(r, i, 2 * d, w + 2, y2r, y2i);
        put_leg<V, TW>(r, i, 3 * d, w + 4, y3r, y3i);
        put_leg<V, TW>(r, i, 4 * d, w + 6, y4r, y4i);
    }
}

// Any odd factor p up to DIRECT_MAX: pair sums and differences of mirrored
// legs, then each output pair from the cosine and sine tables.
template <class V, int NV>
void bfly_general(float *re, float *im, ptrdiff_t d, const float *w, int p)
{
    const int VL = lanes_of<V>();
    const int h = (p - 1) / 2;
    V ar[DIRECT_MAX / 2], ai[DIRECT_MAX / 2], br[DIRECT_MAX / 2], bi[DIRECT_MAX / 2];
    for (int v = 0; v < NV; v++) {
        float *xr = re + v * VL, *xi = im + v * VL;
        V x0r = ld<V>(xr), x0i = ld<V>(xi);
        V sr = x0r, si = x0i;
        for (int m = 1; m <= h; m++) {
            V ur = ld<V>(xr + m * d), ui = ld<V>(xi + m * d);
            V vr = ld<V>(xr + (p - m) * d), vi = ld<V>(xi + (p - m) * d);
            ar[m - 1] = ur + vr;
            ai[m - 1] = ui + vi;
            br[m - 1] = ur - vr;
            bi[m - 1] = ui - vi;
            sr += ur + vr;
            si += ui + vi;
        }
        st(xr, sr);
        st(xi, si);
        for (int j = 1; j <= h; j++) {
            V pr = x0r, pi = x0i, qr = V{}, qi = V{};
            int t = 0;
            for (int m = 0; m < h; m++) {
                t += j;
                if (t >= p)
                    t -= p;
                float c = cos_tab[t], s = sin_tab[t];
                pr += ar[m] * c;
                pi += ai[m] * c;
                qr += br[m] * s;
                qi += bi[m] * s;
            }
            V y1r = pr - qi, y1i = pi + qr, y2r = pr + qi, y2i = pi - qr;
            if (w) {
                rotate(y1r, y1i, w[2 * j - 2], w[2 * j - 1]);
                rotate(y2r, y2i, w[2 * (p - j) - 2], w[2 * (p - j) - 1]);
            }
            st(xr + j * d, y1r);
            st(xi + j * d, y1i);
            st(xr + (p - j) * d, y2r);
            st(xi + (p - j) * d, y2i);
        }
    }
}

template <class V, int NV, int P, int TW>
inline void bfly(float *re, float *im, ptrdiff_t d, const float *w, float dir)
{
    if constexpr (P == 2)
        bfly2<V, NV, TW>(re, im, d, w, dir);
    else if constexpr (P == 3)
        bfly3<V, NV, TW>(re, im, d, w, dir);
    else if constexpr (P == 4)
        bfly4<V, NV, TW>(re, im, d, w, dir);
    else
        bfly5<V, NV, TW>(re, im, d, w, dir);
}

// Stage s over a block of rows (a multiple of fac[s] * len[s]) of W-float
// rows: every group of fac * len rows, every j of the group.
template <class V, int NV, int P>
void stage_fixed(const Plan &pl, int s, float *re, float *im, int rows)
{
    const int W = NV * lanes_of<V>();
    const int len = pl.len[s];
    const ptrdiff_t d = (ptrdiff_t)len * W;
    const int groups = rows / (P * len);
    const float *tw = pl.rot + 2 * pl.rot_at[s];
    const float dir = pl.dir;
    for (int g = 0; g < groups; g++) {
        float *r = re + g * P * d, *i = im + g * P * d;
        bfly<V, NV, P, 0>(r, i, d, nullptr, dir);
        for (int j = 1; j < len; j++)
            bfly<V, NV, P, 1>(r + j * W, i + j * W, d, tw + (size_t)(j - 1) * (P - 1) * 2, dir);
    }
}

template <class V, int NV>
void stage_general(const Plan &pl, int s, float *re, float *im, int rows)
{
    const int W = NV * lanes_of<V>();
    const int p = pl.fac[s], len = pl.len[s];
    const ptrdiff_t d = (ptrdiff_t)len * W;
    const int groups = rows / (p * len);
    const float *tw = pl.rot + 2 * pl.rot_at[s];
    general_tables(p, pl.dir);
    for (int g = 0; g < groups; g++)
        for (int j = 0; j < len; j++)
            bfly_general<V, NV>(re + g * p * d + j * W, im + g * p * d + j * W, d,
                                j ? tw + (size_t)(j - 1) * (p - 1) * 2 : nullptr, p);
}

template <class V, int NV>
void stage(const Plan &pl, int s, float *re, float *im, int rows)
{
    switch (pl.fac[s]) {
    case 2:
        stage_fixed<V, NV, 2>(pl, s, re, im, rows);
        break;
    case 3:
        stage_fixed<V, NV, 3>(pl, s, re, im, rows);
        break;
    case 4:
        stage_fixed<V, NV, 4>(pl, s, re, im, rows);
        break;
    case 5:
        stage_fixed<V, NV, 5>(pl, s, re, im, rows);
        break;
    default:
        stage_general<V, NV>(pl, s, re, im, rows);
        break;
    }
}

// Stages s onwards on a block of rows = fac[s] * len[s] rows: breadth first
// once the block fits the first-level cache, depth first above that.
template <class V, int NV>
void run_stages(const Plan &pl, int s, float *re, float *im, int rows)
{
    const int W = NV * lanes_of<V>();
    if (s < pl.nf - 1 && (size_t)rows * W * 2 * sizeof(float) > BLOCK_BYTES) {
        stage<V, NV>(pl, s, re, im, rows);
        const int len = pl.len[s];
        for (int m = 0; m < pl.fac[s]; m++)
            run_stages<V, NV>(pl, s + 1, re + (ptrdiff_t)m * len * W, im + (ptrdiff_t)m * len * W,
                              len);
        return;
    }
    for (; s < pl.nf; s++)
        stage<V, NV>(pl, s, re, im, rows);
}

// The sequences of one block: lane l starts at base[l] (float offsets),
// element k of it is k * es floats further; c of the W lanes are in use.
struct Block {
    ptrdiff_t base[64];
    int c;
    ptrdiff_t es;
    int contiguous;   // base[l] = base[0] + l
};

typedef int v4i __attribute__((vector_size(16)));
typedef float v4u __attribute__((vector_size(16), __may_alias__, aligned(4)));

// GCC's two-vector shuffle, spelled for clang too (the fuzz build uses it).
#if defined(__clang__)
#define SHUFFLE4(x, y, i, j, k, l) __builtin_shufflevector(x, y, i, j, k, l)
#else
#define SHUFFLE4(x, y, i, j, k, l) __builtin_shuffle(x, y, v4i{i, j, k, l})
#endif

// Rows a, b, c, d become the columns.
inline void transpose4(v4 &a, v4 &b, v4 &c, v4 &d)
{
    v4 t0 = SHUFFLE4(a, b, 0, 4, 1, 5), t1 = SHUFFLE4(a, b, 2, 6, 3, 7);
    v4 t2 = SHUFFLE4(c, d, 0, 4, 1, 5), t3 = SHUFFLE4(c, d, 2, 6, 3, 7);
    a = SHUFFLE4(t0, t2, 0, 1, 4, 5);
    b = SHUFFLE4(t0, t2, 2, 3, 6, 7);
    c = SHUFFLE4(t1, t3, 0, 1, 4, 5);
    d = SHUFFLE4(t1, t3, 2, 3, 6, 7);
}

// Indices a cache line of each row takes; rows side by side are moved a
// line of each at a time, whose lines then need not stay in cache together.
const int LINE_FLOATS = 16;

// One plane of a block into the lane buffer: index k of lane l to row k.
template <class V, int NV>
void gather_plane(const Block &b, const float *src, int n, float *buf)
{
    const int VL = lanes_of<V>(), W = NV * VL;
    ptrdiff_t k = 0;
    if constexpr (VL > 1) {
        if (b.contiguous && b.c == W) {
            for (; k < n; k++)
                for (int v = 0; v < NV; v++)
                    st(buf + k * W + v * VL, (V) * (const v4u *)(src + b.base[0] + k * b.es + v * VL));
            return;
        }
        if (b.es == 1 && b.c == W) {
            const ptrdiff_t n4 = n & ~3;
            for (ptrdiff_t k0 = 0; k0 < n4; k0 += LINE_FLOATS) {
                const ptrdiff_t k1 = k0 + LINE_FLOATS < n4 ? k0 + LINE_FLOATS : n4;
                for (int q = 0; q < W; q += 4) {
                    const float *s0 = src + b.base[q], *s1 = src + b.base[q + 1];
                    const float *s2 = src + b.base[q + 2], *s3 = src + b.base[q + 3];
                    for (ptrdiff_t j = k0; j < k1; j += 4) {
                        v4 x0 = *(const v4u *)(s0 + j), x1 = *(const v4u *)(s1 + j);
                        v4 x2 = *(const v4u *)(s2 + j), x3 = *(const v4u *)(s3 + j);
                        transpose4(x0, x1, x2, x3);
                        st(buf + j * W + q, x0);
                        st(buf + (j + 1) * W + q, x1);
                        st(buf + (j + 2) * W + q, x2);
                        st(buf + (j + 3) * W + q, x3);
                    }
                }
            }
            k = n4;
        }
    }
    for (ptrdiff_t k0 = k; k0 < n; k0 += LINE_FLOATS) {
        const ptrdiff_t k1 = k0 + LINE_FLOATS < n ? k0 + LINE_FLOATS : n;
        for (int l = 0; l < b.c; l++)
            for (ptrdiff_t j = k0; j < k1; j++)
                buf[j * W + l] = src[b.base[l] + j * b.es];
        for (ptrdiff_t j = k0; j < k1; j++)
            for (int l = b.c; l < W; l++)
                buf[j * W + l] = 0.0f;
    }
}

typedef double v4d __attribute__((vector_size(32)));

// A value as it is stored: times the scaling in double precision (SCALED),
// rounded once to single.
template <int SCALED, class V>
inline V scaled(V x, double f)
{
    if constexpr (!SCALED)
        return x;
    else if constexpr (lanes_of<V>() == 1)
        return (float)((double)x * f);
    else
        return __builtin_convertvector(__builtin_convertvector(x, v4d) * f, v4);
}

// One plane of the lane buffer back: index k of lane l from row order[k].
template <class V, int NV, int SCALED>
void scatter_plane(const Block &b, float *dst, int n, const float *buf, const int *order, double f)
{
    const int VL = lanes_of<V>(), W = NV * VL;
    ptrdiff_t k = 0;
    if constexpr (VL > 1) {
        if (b.contiguous && b.c == W) {
            for (; k < n; k++)
                for (int v = 0; v < NV; v++)
                    *(v4u *)(dst + b.base[0] + k * b.es + v * VL) =
                        scaled<SCALED>(ld<V>(buf + (ptrdiff_t)order[k] * W + v * VL), f);
            return;
        }
        if (b.es == 1 && b.c == W) {
            const ptrdiff_t n4 = n & ~3;
            for (ptrdiff_t k0 = 0; k0 < n4; k0 += LINE_FLOATS) {
                const ptrdiff_t k1 = k0 + LINE_FLOATS < n4 ? k0 + LINE_FLOATS : n4;
                for (int q = 0; q < W; q += 4)
                    for (ptrdiff_t j = k0; j < k1; j += 4) {
                        v4 x0 = ld<v4>(buf + (ptrdiff_t)order[j] * W + q);
                        v4 x1 = ld<v4>(buf + (ptrdiff_t)order[j + 1] * W + q);
                        v4 x2 = ld<v4>(buf + (ptrdiff_t)order[j + 2] * W + q);
                        v4 x3 = ld<v4>(buf + (ptrdiff_t)order[j + 3] * W + q);
                        transpose4(x0, x1, x2, x3);
                        *(v4u *)(dst + b.base[q] + j) = scaled<SCALED>(x0, f);
                        *(v4u *)(dst + b.base[q + 1] + j) = scaled<SCALED>(x1, f);
                        *(v4u *)(dst + b.base[q + 2] + j) = scaled<SCALED>(x2, f);
                        *(v4u *)(dst + b.base[q + 3] + j) = scaled<SCALED>(x3, f);
                    }
            }
            k = n4;
        }
    }
    for (ptrdiff_t k0 = k; k0 < n; k0 += LINE_FLOATS) {
        const ptrdiff_t k1 = k0 + LINE_FLOATS < n ? k0 + LINE_FLOATS : n;
        for (int l = 0; l < b.c; l++)
            for (ptrdiff_t j = k0; j < k1; j++)
                dst[b.base[l] + j * b.es] = scaled<SCALED>(buf[(ptrdiff_t)order[j] * W + l], f);
    }
}

template <class V, int NV>
void gather(const Block &b, const float *re, const float *im, int n, float *br, float *bi)
{
    gather_plane<V, NV>(b, re, n, br);
    gather_plane<V, NV>(b, im, n, bi);
}

template <class V, int NV>
void scatter(const Block &b, float *re, float *im, int n, const float *br, const float *bi,
             const int *order, double f)
{
    if (f == 1.0) {
        scatter_plane<V, NV, 0>(b, re, n, br, order, f);
        scatter_plane<V, NV, 0>(b, im, n, bi, order, f);
    } else {
        scatter_plane<V, NV, 1>(b, re, n, br, order, f);
        scatter_plane<V, NV, 1>(b, im, n, bi, order, f);
    }
}

Chirp *chirp_for(int n, float dir)
{
    Chirp *ch = &chirps[0];
    for (int i = 0; i < CHIRP_SLOTS; i++) {
        if (chirps[i].n == n && chirps[i].dir == dir) {
            ch = &chirps[i];
            break;
        }
        if (chirps[i].used < ch->used)
            ch = &chirps[i];
    }
    ch->used = ++use_clock;
    const long long m = chirp_length(n);
    if (m > CHIRP_MAX)
        return nullptr;
    if (ch->n != n || ch->dir != dir) {
        ch->n = 0;
        if (grow_array(&ch->in, &ch->in_cap, 2 * (size_t)n) ||
            grow_array(&ch->out, &ch->out_cap, 2 * (size_t)n) ||
            grow_array(&ch->spectrum, &ch->m_cap, 2 * (size_t)m))
            return nullptr;
        for (int t = 0; t < n; t++) {
            // e^(dir pi i t^2 / n) = e^(dir 2 pi i t^2 / 2n)
            unit_root(ch->in + 2 * t, (long long)t * t, 2LL * n, dir);
            ch->out[2 * t] = (float)((double)ch->in[2 * t] / m);
            ch->out[2 * t + 1] = (float)((double)ch->in[2 * t + 1] / m);
        }
        ch->m = (int)m;
        ch->n = n;
        ch->dir = dir;
        ch->ready = 0;
    }
    ch->fwd = plan_for((int)m, dir);
    ch->inv = plan_for((int)m, -dir);
    return ch->fwd && ch->inv ? ch : nullptr;
}

// The spectrum of the conjugate chirp, through lane 0 of the lane buffer.
template <class V, int NV>
void chirp_spectrum(Chirp &ch, float *br, float *bi)
{
    const int W = NV * lanes_of<V>();
    const int n = ch.n, m = ch.m;
    memset(br, 0, (size_t)m * W * sizeof(float));
    memset(bi, 0, (size_t)m * W * sizeof(float));
    for (int t = 0; t < n; t++) {
        float c = ch.in[2 * t], s = -ch.in[2 * t + 1];
        br[(size_t)t * W] = c;
        bi[(size_t)t * W] = s;
        if (t) {
            br[(size_t)(m - t) * W] = c;
            bi[(size_t)(m - t) * W] = s;
        }
    }
    run_stages<V, NV>(*ch.fwd, 0, br, bi, m);
    for (int k = 0; k < m; k++) {
        ch.spectrum[2 * k] = br[(size_t)ch.fwd->order[k] * W];
        ch.spectrum[2 * k + 1] = bi[(size_t)ch.fwd->order[k] * W];
    }
    ch.ready = 1;
}

// One block of sequences by Bluestein's method; the lane buffer holds two
// convolution lengths.
template <class V, int NV>
void block_chirp(const Block &b, float *re, float *im, int n, double f, const Chirp &ch)
{
    const int W = NV * lanes_of<V>(), VL = lanes_of<V>();
    const int m = ch.m;
    float *ar = lane_re, *ai = lane_im;
    float *cr = lane_re + (size_t)m * W, *ci = lane_im + (size_t)m * W;
    gather<V, NV>(b, re, im, n, ar, ai);
    for (int j = 0; j < n; j++)
        for (int v = 0; v < NV; v++) {
            float *r = ar + (size_t)j * W + v * VL, *i = ai + (size_t)j * W + v * VL;
            V xr = ld<V>(r), xi = ld<V>(i);
            rotate(xr, xi, ch.in[2 * j], ch.in[2 * j + 1]);
            st(r, xr);
            st(i, xi);
        }
    memset(ar + (size_t)n * W, 0, (size_t)(m - n) * W * sizeof(float));
    memset(ai + (size_t)n * W, 0, (size_t)(m - n) * W * sizeof(float));
    run_stages<V, NV>(*ch.fwd, 0, ar, ai, m);
    for (int k = 0; k < m; k++) {
        const ptrdiff_t from = (ptrdiff_t)ch.fwd->order[k] * W;
        const float c = ch.spectrum[2 * k], s = ch.spectrum[2 * k + 1];
        for (int v = 0; v < NV; v++) {
            V xr = ld<V>(ar + from + v * VL), xi = ld<V>(ai + from + v * VL);
            rotate(xr, xi, c, s);
            st(cr + (size_t)k * W + v * VL, xr);
            st(ci + (size_t)k * W + v * VL, xi);
        }
    }
    run_stages<V, NV>(*ch.inv, 0, cr, ci, m);
    for (int k = 0; k < n; k++) {
        const ptrdiff_t at = (ptrdiff_t)ch.inv->order[k] * W;
        for (int v = 0; v < NV; v++) {
            V xr = ld<V>(cr + at + v * VL), xi = ld<V>(ci + at + v * VL);
            rotate(xr, xi, ch.out[2 * k], ch.out[2 * k + 1]);
            st(cr + at + v * VL, xr);
            st(ci + at + v * VL, xi);
        }
    }
    scatter<V, NV>(b, re, im, n, cr, ci, ch.inv->order, f);
}

template <class V, int NV>
void block_direct(const Block &b, float *re, float *im, int n, double f, const Plan &pl)
{
    gather<V, NV>(b, re, im, n, lane_re, lane_im);
    run_stages<V, NV>(pl, 0, lane_re, lane_im, n);
    scatter<V, NV>(b, re, im, n, lane_re, lane_im, pl.order, f);
}

// Where the sequences of one pass lie.  Along the first dimension (jc 1)
// sequence q is the row starting at q span; along a later one, group o
// holds jc sequences side by side, column c starting at o span + c.
struct Layout {
    int n;
    ptrdiff_t jc, inc, span;
    double scale;        // applied as the results are stored (1: none)
    const Plan *plan;    // the direct transform, or
    const Chirp *chirp;  // Bluestein's
};

// Sequences from .. to - 1 of group o (or rows from .. to - 1), W at a
// time; a last block of fewer has its other lanes zero.
template <class V, int NV>
void blocks(float *re, float *im, const Layout &lay, ptrdiff_t o, ptrdiff_t from, ptrdiff_t to)
{
    const int W = NV * lanes_of<V>();
    Block b;
    b.es = lay.jc * lay.inc;
    b.contiguous = lay.inc == 1 && lay.jc > 1;
    for (ptrdiff_t q = from; q < to; q += W) {
        b.c = (int)(to - q < W ? to - q : W);
        for (int l = 0; l < b.c; l++)
            b.base[l] = (lay.jc == 1 ? (q + l) * lay.span : o * lay.span + q + l) * lay.inc;
        if (lay.chirp)
            block_chirp<V, NV>(b, re, im, lay.n, lay.scale, *lay.chirp);
        else
            block_direct<V, NV>(b, re, im, lay.n, lay.scale, *lay.plan);
    }
}

// The widest block of lanes that count sequences fill, up to widest, with
// a buffer of rows within bounds; two or three sequences still go in 4
// lanes, a single one alone.
int lane_width(ptrdiff_t count, size_t rows, int widest)
{
    for (int w : {64, 16, 8, 4})
        if (w <= widest && count >= (w > 4 ? w : 2) && rows * w * sizeof(float) <= LANE_BUFFER_MAX)
            return w;
    return 1;
}

// count sequences of group o, in the widest blocks up to wide lanes that
// they fill, the rest in blocks of 4 (or one at a time when wide is 1).
void sequences(float *re, float *im, const Layout &lay, ptrdiff_t o, ptrdiff_t count, int wide)
{
    ptrdiff_t q = 0;
    auto upto = [&](int w) { return q + (count - q) / w * w; };
    if (wide >= 64) {
        blocks<v4, 16>(re, im, lay, o, q, upto(64));
        q = upto(64);
    }
    if (wide >= 16) {
        blocks<v4, 4>(re, im, lay, o, q, upto(16));
        q = upto(16);
    }
    if (wide >= 8) {
        blocks<v4, 2>(re, im, lay, o, q, upto(8));
        q = upto(8);
    }
    if (wide >= 4)
        blocks<v4, 1>(re, im, lay, o, q, count);
    else
        blocks<float, 1>(re, im, lay, o, q, count);
}

void fail(const char *first)
{
    if (first)
        fputs(first, stderr);
    fputs(MEMORY_ERROR, stderr);
    fftn_free();
}

}  // namespace

void fftn_free()
{
    free(scratch_re);
    free(scratch_im);
    free(cos_tab);
    free(sin_tab);
    free(perm_tab);
    free(lane_mem);
    scratch_re = scratch_im = cos_tab = sin_tab = nullptr;
    lane_mem = lane_re = lane_im = nullptr;
    perm_tab = nullptr;
    factor_cap = perm_cap = 0;
    lane_cap = 0;
    table_p = 0;
    for (int i = 0; i < PLAN_SLOTS; i++) {
        plan_free(&plans[i]);
        plan_used[i] = 0;
    }
    for (int i = 0; i < CHIRP_SLOTS; i++) {
        free(chirps[i].in);
        free(chirps[i].out);
        free(chirps[i].spectrum);
        memset(&chirps[i], 0, sizeof chirps[i]);
    }
    use_clock = 0;
}

int fft_factorize(int n, int factors[], int max, int *square_count)
{
    int fac[64], count = 0, square = 0;
    long long k = n;
    if (k < 1)
        k = 1;
    while (k % 16 == 0) {
        fac[count++] = 4;
        k /= 16;
    }
    for (long long j = 3; j * j <= k; j += 2)
        while (k % (j * j) == 0) {
            fac[count++] = (int)j;
            k /= j * j;
        }
    if (k <= 4) {
        square = count;
        if (k != 1)
            fac[count++] = (int)k;
    } else {
        if (k % 4 == 0) {
            fac[count++] = 2;
            k /= 4;
        }
        square = count;
        for (long long j = 2; j <= k; j = j == 2 ? 3 : j + 2) {
            // What is left once j * j passes it has no smaller divisor.
            if (j * j > k) {
                fac[count++] = (int)k;
                break;
            }
            if (k % j == 0) {
                fac[count++] = (int)j;
                k /= j;
            }
        }
    }
    for (int i = square - 1; i >= 0; i--)
        fac[count++] = fac[i];
    for (int i = 0; i < count && i < max; i++)
        factors[i] = fac[i];
    if (square_count)
        *square_count = square;
    return count;
}

namespace {

// One pass as fftradixf does it, every result multiplied by scale in
// double precision as it is stored.
int radix_pass(float *re, float *im, int ntotal, int n, int span, int sign, int max_factors,
               int max_perm, double scale)
{
    if (n < 2)
        return 0;
    if (sign == 0 || sign == INT_MIN || span < n || span % n != 0 || ntotal < span ||
        ntotal % span != 0) {
        fputs(DIMENSION_ERROR, stderr);
        fftn_free();
        return -1;
    }
    if (work_arrays(max_factors, max_perm)) {
        fail(nullptr);
        return -1;
    }
    int fac[64], square;
    const int nf = fft_factorize(n, fac, 64, &square);
    if (nf > FFT_MAX_FACTORS) {
        fail(FACTOR_ERROR);
        return -1;
    }
    // Every refusal comes before the first sample changes.
    int sprod = 1, mprod = 1;
    for (int i = 0; i < nf; i++) {
        if (fac[i] > 5 && fac[i] > factor_cap) {
            fail(nullptr);
            return -1;
        }
        if (i < square)
            sprod *= fac[i];
        else if (i < nf - square)
            mprod *= fac[i];
    }
    if ((sprod > 1 ? 2 * (long long)sprod : 0) + mprod > perm_cap) {
        fail(nullptr);
        return -1;
    }

    const float dir = sign > 0 ? 1.0f : -1.0f;
    const ptrdiff_t inc = sign < 0 ? -(ptrdiff_t)sign : sign;
    const ptrdiff_t jc = span / n, groups = ntotal / span;
    const Plan *plan = nullptr;
    Chirp *ch = nullptr;
    if (use_chirp(n) ? !(ch = chirp_for(n, dir)) : !(plan = plan_for(n, dir))) {
        fail(nullptr);
        return -1;
    }
    const size_t rows = ch ? 2 * (size_t)ch->m : (size_t)n;
    // Rows are transposed 8 at a time; adjacent columns come 64 at a time,
    // four cache lines from each row, since the rows lie a page or more
    // apart.  Fewer lanes keep the buffer within bounds.
    const int wide = lane_width(jc == 1 ? groups : jc, rows, jc == 1 ? 8 : 64);
    if (lane_buffer(rows * wide)) {
        fail(nullptr);
        return -1;
    }
    if (ch && !ch->ready)
        chirp_spectrum<float, 1>(*ch, lane_re, lane_im);
    const Layout lay = {n, jc, inc, span, scale, plan, ch};
    if (jc == 1)
        sequences(re, im, lay, 0, groups, wide);
    else
        for (ptrdiff_t o = 0; o < groups; o++)
            sequences(re, im, lay, o, jc, wide);
    return 0;
}

}  // namespace

int fftradixf(float *re, float *im, int ntotal, int n, int span, int sign, int max_factors,
              int max_perm)
{
    return radix_pass(re, im, ntotal, n, span, sign, max_factors, max_perm, 1.0);
}

int fftnf(int ndim, const int dims[], float *re, float *im, int sign, double scaling)
{
    if (ndim <= 0 || dims[0] == 0) {
        // The lengths run up to the first 0 entry.
        ndim = 0;
        while (dims[ndim] != 0)
            ndim++;
    }
    long long total = 1;
    int longest = 1;
    for (int i = 0; i < ndim; i++) {
        if (dims[i] <= 0 || total * dims[i] > INT_MAX) {
            total = 0;
            break;
        }
        total *= dims[i];
        if (dims[i] > longest)
            longest = dims[i];
    }
    long long stride = sign < 0 ? -(long long)sign : sign;
    if (ndim == 0 || total == 0 || stride == 0 || stride * total > (long long)PTRDIFF_MAX / 8) {
        fputs(DIMENSION_ERROR, stderr);
        fftn_free();
        return -1;
    }
    const int ntotal = (int)total;
    double f = 1.0;
    if (scaling == 0.0 || scaling == 1.0)
        f = 1.0;
    else if (scaling > 0.0)
        f = 1.0 / scaling;
    else if (scaling >= -1.0)
        f = 1.0 / (double)ntotal;
    else
        f = 1.0 / sqrt((double)ntotal);
    // The scaling rides on the last pass that runs, as it stores each
    // result once; with no pass at all (every length 1) it is a loop.
    int last = -1;
    for (int i = 0; i < ndim; i++)
        if (dims[i] >= 2)
            last = i;
    int span = 1;
    for (int i = 0; i < ndim; i++) {
        span *= dims[i];
        int r = radix_pass(re, im, ntotal, dims[i], span, sign, longest, longest,
                           i == last ? f : 1.0);
        if (r != 0)
            return r;
    }
    if (last < 0 && f != 1.0)
        for (long long k = 0; k < total; k++) {
            ptrdiff_t x = (ptrdiff_t)(k * stride);
            re[x] = (float)(re[x] * f);
            im[x] = (float)(im[x] * f);
        }
    return 0;
}

int fft_size_refused(int xsize, int ysize)
{
    int fac[64];
    if (fft_factorize(xsize, fac, 64, nullptr) <= FFT_MAX_FACTORS &&
        fft_factorize(ysize, fac, 64, nullptr) <= FFT_MAX_FACTORS)
        return 0;
    fputs(FACTOR_ERROR, stderr);
    fputs(MEMORY_ERROR, stderr);
    msg_printf("%s", FACTOR_ERROR);
    return 1;
}

int hf_fft(int sign, double scaling)
{
    HF *x = complex_operand("fft: error: complex matrix is required.\n");
    if (!x)
        return 1;
    // Refuse a length the transform cannot split before either dimension
    // is touched, so X is never left transformed along one axis only.
    if (fft_size_refused(x->xsize, x->ysize))
        return 1;
    int dims[3] = {x->xsize, x->ysize, 0};
    size_t plane = (size_t)x->xsize * x->ysize;
    if (fftnf(2, dims, x->data, x->data + plane, sign, scaling) != 0) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    hf_minmax();
    return 0;
}
