// Mixed-radix fast Fourier transform after R. C. Singleton, "An algorithm
// for computing the mixed radix fast Fourier transform" (IEEE Transactions
// on Audio and Electroacoustics, 1969).
//
// A length splits into square factors, taken once at the front of the
// factor list and once more, mirrored, at its end, around a square-free
// middle.  Every factor is one decimation-in-frequency stage, done in place:
// radix 2, 3, 4 and 5 by hand, any other (odd) factor by the general method
// with cosine and sine tables.  The stages leave the result in digit-reversed
// order; pairwise exchanges undo the square part, and the cycles of the
// middle's digit reversal move blocks through the two scratch arrays.
//
// Rotation factors come from Singleton's recurrence in single precision.  A
// pass generates them once per stage into a table and reuses them for every
// sequence it transforms.  Along the first dimension each sequence is a
// contiguous row that is transformed and reordered whole while it sits in
// cache; along later dimensions every butterfly runs across the contiguous
// run of sequences that share its rotation factor.
//
// The work arrays live here between calls and only grow; every failure
// releases them.
#include "engine/fft.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/operand.h"

namespace {

// The system's single-precision constants.
const float SIN60 = 0.8660254f;
const float COS72 = 0.309017f;
const float SIN72 = 0.95105654f;
const float PI_F = 3.1415927f;

float *scratch_re;  // general-factor butterflies; blocks of the middle permutation
float *scratch_im;
float *cos_tab;     // cos(2 pi k / p) for the general factor in hand
float *sin_tab;     // sin(2 pi k / p), signed with the direction
int *perm_tab;      // square-part digit tables; middle permutation cycles
int factor_cap;     // entries of the four float arrays
int perm_cap;       // entries of perm_tab
float *rot_tab;     // rotation factors of every stage of one pass, complex pairs
int rot_cap;        // complex entries of rot_tab
int table_p;        // the factor and direction cos_tab/sin_tab hold
float table_dir;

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

// Work arrays of at least the wanted capacities; 1 when any is missing.
int work_arrays(int want_f, int want_p, int n)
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
    // The rotation factors of all stages of a length n take fewer than n
    // complex entries: sum (p - 1) L over the stages telescopes to n - 1.
    if (n > rot_cap) {
        if (grow_float(&rot_tab, 2 * (size_t)n))
            return 1;
        rot_cap = n;
    }
    return !scratch_re || !scratch_im || !cos_tab || !sin_tab || !perm_tab || !rot_tab;
}

struct Stage {
    int p;        // the factor
    int len;      // L: the length of each sub-sequence after this stage
    float *rot;   // w^1 .. w^(p-1) for j = 1 .. L-1, complex pairs
};

// One pass's layout: consecutive indices of the dimension are jc elements
// apart, consecutive elements inc floats apart.
struct Pass {
    ptrdiff_t inc;
    ptrdiff_t jc;
    int n;
    float dir;
    int nf;
    int square;
    int fac[64];
    Stage st[64];
};

// Singleton's recurrence: theta = pi jc / kspan (pi signed), cd = 2 sin^2
// theta, sd = sin 2 theta; w(1) = (1 - cd) + i sd, w(j + 1) from w(j) with
// the magnitude pulled back to 1.  The powers w^m follow by products.
void rotation_factors(Pass *ps)
{
    float *out = rot_tab;
    long long kspan = (long long)ps->inc * ps->jc * ps->n;
    double jc_e = (double)ps->inc * (double)ps->jc;
    double pi_s = (double)(ps->dir * PI_F);
    for (int s = 0; s < ps->nf; s++) {
        Stage &g = ps->st[s];
        g.rot = out;
        int p = g.p, len = g.len;
        if (len > 1) {
            double theta = pi_s * jc_e / (double)kspan;
            double sn = sin(theta);
            float cd = (float)(2.0 * sn * sn);
            float sd = (float)sin(2.0 * theta);
            float c = 1.0f - cd, sv = sd;
            for (int j = 1; j < len; j++) {
                if (j > 1) {
                    float c2 = c - (cd * c + sd * sv);
                    float s2 = sv + (sd * c - cd * sv);
                    float t = 2.0f - (c2 * c2 + s2 * s2);
                    c = c2 * t;
                    sv = s2 * t;
                }
                float *w = out + (size_t)(j - 1) * (p - 1) * 2;
                w[0] = c;
                w[1] = sv;
                for (int m = 2; m < p; m++) {
                    float pc = w[2 * m - 4], pv = w[2 * m - 3];
                    w[2 * m - 2] = pc * c - pv * sv;
                    w[2 * m - 1] = pc * sv + pv * c;
                }
            }
            out += (size_t)(len - 1) * (p - 1) * 2;
        }
        kspan /= p;
    }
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

// Butterfly kernels.  Each runs count times: the legs of one butterfly are
// d floats apart, successive butterflies st floats apart.  TW 0: no
// rotation (the first butterfly of a sub-sequence); 1: one rotation for
// all of them (a run of sequences); 2: the next rotation for each.

inline void rotate(float &r, float &i, float c, float s)
{
    float t = r * c - i * s;
    i = r * s + i * c;
    r = t;
}

// The rotations of outputs 1..L of a butterfly: w gets the run's factors
// (TW 1) once before the loop; turn_store loads the next ones in a row
// (TW 2), turns output m by its pair and stores it at x of leg m.
template <int TW, int L>
inline void turn_init(float (&w)[2 * L], const float *rot)
{
#pragma GCC unroll 8
    for (int q = 0; q < 2 * L; q++)
        w[q] = TW == 1 ? rot[q] : (q & 1 ? 0.0f : 1.0f);
}

template <int TW, int L>
inline void turn_store(float (&w)[2 * L], const float *rot, int k, ptrdiff_t x,
                       float *const (&r)[L], float *const (&i)[L], const float (&yr)[L],
                       const float (&yi)[L])
{
    if (TW == 2)
#pragma GCC unroll 8
        for (int q = 0; q < 2 * L; q++)
            w[q] = rot[2 * L * k + q];
#pragma GCC unroll 4
    for (int m = 0; m < L; m++) {
        float vr = yr[m], vi = yi[m];
        if (TW)
            rotate(vr, vi, w[2 * m], w[2 * m + 1]);
        r[m][x] = vr;
        i[m][x] = vi;
    }
}

template <int TW>
void radix2(float *re, float *im, ptrdiff_t d, ptrdiff_t st, int count, const float *rot)
{
    float w[2];
    turn_init<TW, 1>(w, rot);
    float *r0 = re, *i0 = im, *r1 = re + d, *i1 = im + d;
    for (int k = 0; k < count; k++) {
        ptrdiff_t x = k * st;
        float ar = r0[x], ai = i0[x], br = r1[x], bi = i1[x];
        r0[x] = ar + br;
        i0[x] = ai + bi;
        turn_store<TW, 1>(w, rot, k, x, {r1}, {i1}, {ar - br}, {ai - bi});
    }
}

template <int TW>
void radix3(float *re, float *im, ptrdiff_t d, ptrdiff_t st, int count, const float *rot, float dir)
{
    const float s60 = dir * SIN60;
    float w[4];
    turn_init<TW, 2>(w, rot);
    float *r0 = re, *i0 = im, *r1 = re + d, *i1 = im + d, *r2 = re + 2 * d, *i2 = im + 2 * d;
    for (int k = 0; k < count; k++) {
        ptrdiff_t x = k * st;
        float x0r = r0[x], x0i = i0[x];
        float sr = r1[x] + r2[x], si = i1[x] + i2[x];
        float dr = r1[x] - r2[x], di = i1[x] - i2[x];
        r0[x] = x0r + sr;
        i0[x] = x0i + si;
        float tr = x0r - 0.5f * sr, ti = x0i - 0.5f * si;
        float ur = s60 * dr, ui = s60 * di;
        float y1r = tr - ui, y1i = ti + ur;
        float y2r = tr + ui, y2i = ti - ur;
        turn_store<TW, 2>(w, rot, k, x, {r1, r2}, {i1, i2}, {y1r, y2r}, {y1i, y2i});
    }
}

template <int TW>
void radix4(float *re, float *im, ptrdiff_t d, ptrdiff_t st, int count, const float *rot, float dir)
{
    float w[6];
    turn_init<TW, 3>(w, rot);
    float *r0 = re, *i0 = im, *r1 = re + d, *i1 = im + d;
    float *r2 = re + 2 * d, *i2 = im + 2 * d, *r3 = re + 3 * d, *i3 = im + 3 * d;
    for (int k = 0; k < count; k++) {
        ptrdiff_t x = k * st;
        float a0r = r0[x] + r2[x], a0i = i0[x] + i2[x];
        float a1r = r0[x] - r2[x], a1i = i0[x] - i2[x];
        float b0r = r1[x] + r3[x], b0i = i1[x] + i3[x];
        float b1r = dir * (r1[x] - r3[x]), b1i = dir * (i1[x] - i3[x]);
        r0[x] = a0r + b0r;
        i0[x] = a0i + b0i;
        float y2r = a0r - b0r, y2i = a0i - b0i;
        float y1r = a1r - b1i, y1i = a1i + b1r;
        float y3r = a1r + b1i, y3i = a1i - b1r;
        turn_store<TW, 3>(w, rot, k, x, {r1, r2, r3}, {i1, i2, i3}, {y1r, y2r, y3r},
                          {y1i, y2i, y3i});
    }
}

template <int TW>
void radix5(float *re, float *im, ptrdiff_t d, ptrdiff_t st, int count, const float *rot, float dir)
{
    const float c72 = COS72, s72 = dir * SIN72;
    const float c144 = c72 * c72 - s72 * s72, s144 = 2.0f * c72 * s72;
    float w[8];
    turn_init<TW, 4>(w, rot);
    float *r0 = re, *i0 = im, *r1 = re + d, *i1 = im + d, *r2 = re + 2 * d, *i2 = im + 2 * d;
    float *r3 = re + 3 * d, *i3 = im + 3 * d, *r4 = re + 4 * d, *i4 = im + 4 * d;
    for (int k = 0; k < count; k++) {
        ptrdiff_t x = k * st;
        float x0r = r0[x], x0i = i0[x];
        float a1r = r1[x] + r4[x], a1i = i1[x] + i4[x];
        float b1r = r1[x] - r4[x], b1i = i1[x] - i4[x];
        float a2r = r2[x] + r3[x], a2i = i2[x] + i3[x];
        float b2r = r2[x] - r3[x], b2i = i2[x] - i3[x];
        r0[x] = x0r + a1r + a2r;
        i0[x] = x0i + a1i + a2i;
        float pr = a1r * c72 + a2r * c144 + x0r, pi = a1i * c72 + a2i * c144 + x0i;
        float qr = b1r * s72 + b2r * s144, qi = b1i * s72 + b2i * s144;
        float y1r = pr - qi, y1i = pi + qr, y4r = pr + qi, y4i = pi - qr;
        pr = a1r * c144 + a2r * c72 + x0r;
        pi = a1i * c144 + a2i * c72 + x0i;
        qr = b1r * s144 - b2r * s72;
        qi = b1i * s144 - b2i * s72;
        float y2r = pr - qi, y2i = pi + qr, y3r = pr + qi, y3i = pi - qr;
        turn_store<TW, 4>(w, rot, k, x, {r1, r2, r3, r4}, {i1, i2, i3, i4}, {y1r, y2r, y3r, y4r},
                          {y1i, y2i, y3i, y4i});
    }
}

// Any odd factor: pair sums and differences of mirrored legs in the scratch
// arrays, then each output pair from the cosine and sine tables.  The
// rotation factors follow in a separate step over the outputs.
void radix_general(float *re, float *im, ptrdiff_t d, ptrdiff_t st, int count, const float *rot,
                   int rstep, int p)
{
    const int h = (p - 1) / 2;
    float *ar = scratch_re, *br = scratch_re + h, *ai = scratch_im, *bi = scratch_im + h;
    for (int k = 0; k < count; k++) {
        float *xr = re + k * st, *xi = im + k * st;
        float x0r = xr[0], x0i = xi[0];
        float sr = x0r, si = x0i;
        for (int m = 1; m <= h; m++) {
            float ur = xr[m * d], ui = xi[m * d], vr = xr[(p - m) * d], vi = xi[(p - m) * d];
            ar[m - 1] = ur + vr;
            ai[m - 1] = ui + vi;
            br[m - 1] = ur - vr;
            bi[m - 1] = ui - vi;
            sr += ur + vr;
            si += ui + vi;
        }
        xr[0] = sr;
        xi[0] = si;
        // Output pairs j, j + 1 share the loads of the pair sums; each
        // output still sums its terms in the order of m.
        int j = 1;
        for (; j + 1 <= h; j += 2) {
            float pr = x0r, pi = x0i, qr = 0.0f, qi = 0.0f;
            float pr2 = x0r, pi2 = x0i, qr2 = 0.0f, qi2 = 0.0f;
            int t = 0, t2 = 0;
            for (int m = 0; m < h; m++) {
                t += j;
                if (t >= p)
                    t -= p;
                t2 += j + 1;
                if (t2 >= p)
                    t2 -= p;
                float c = cos_tab[t], s = sin_tab[t], c2 = cos_tab[t2], s2 = sin_tab[t2];
                float a_r = ar[m], a_i = ai[m], b_r = br[m], b_i = bi[m];
                pr += a_r * c;
                pi += a_i * c;
                qr += b_r * s;
                qi += b_i * s;
                pr2 += a_r * c2;
                pi2 += a_i * c2;
                qr2 += b_r * s2;
                qi2 += b_i * s2;
            }
            xr[j * d] = pr - qi;
            xi[j * d] = pi + qr;
            xr[(p - j) * d] = pr + qi;
            xi[(p - j) * d] = pi - qr;
            xr[(j + 1) * d] = pr2 - qi2;
            xi[(j + 1) * d] = pi2 + qr2;
            xr[(p - j - 1) * d] = pr2 + qi2;
            xi[(p - j - 1) * d] = pi2 - qr2;
        }
        for (; j <= h; j++) {
            float pr = x0r, pi = x0i, qr = 0.0f, qi = 0.0f;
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
            xr[j * d] = pr - qi;
            xi[j * d] = pi + qr;
            xr[(p - j) * d] = pr + qi;
            xi[(p - j) * d] = pi - qr;
        }
        if (rot) {
            const float *w = rot + (ptrdiff_t)k * rstep;
            for (int m = 1; m < p; m++)
                rotate(xr[m * d], xi[m * d], w[2 * m - 2], w[2 * m - 1]);
        }
    }
}

// The kernel of factor p, 2 to 5, under rotation mode TW.
template <int TW>
inline void radix_small(int p, float *re, float *im, ptrdiff_t d, ptrdiff_t st, int count,
                        const float *rot, float dir)
{
    switch (p) {
    case 2:
        radix2<TW>(re, im, d, st, count, rot);
        break;
    case 3:
        radix3<TW>(re, im, d, st, count, rot, dir);
        break;
    case 4:
        radix4<TW>(re, im, d, st, count, rot, dir);
        break;
    default:
        radix5<TW>(re, im, d, st, count, rot, dir);
        break;
    }
}

// One stage over all the butterflies of one sub-sequence start.  In a row
// (jc 1) the butterflies of the sub-sequence are the iterations, each with
// its own rotation; in a run (jc > 1) the iterations are the jc sequences of
// one butterfly, sharing its rotation.
void stage_row(const Pass &ps, const Stage &g, float *re, float *im)
{
    const ptrdiff_t st = ps.inc, d = (ptrdiff_t)g.len * ps.inc;
    const int len = g.len, rstep = 2 * (g.p - 1);
    const float dir = ps.dir;
    if (g.p <= 5) {
        radix_small<0>(g.p, re, im, d, st, 1, nullptr, dir);
        radix_small<2>(g.p, re + st, im + st, d, st, len - 1, g.rot, dir);
    } else {
        radix_general(re, im, d, st, 1, nullptr, 0, g.p);
        if (len > 1)
            radix_general(re + st, im + st, d, st, len - 1, g.rot, rstep, g.p);
    }
}

void stage_run(const Pass &ps, const Stage &g, float *re, float *im, int j)
{
    const ptrdiff_t st = ps.inc, d = (ptrdiff_t)g.len * ps.jc * ps.inc;
    const int count = (int)ps.jc;
    const float dir = ps.dir;
    const float *w = j ? g.rot + (size_t)(j - 1) * 2 * (g.p - 1) : nullptr;
    if (g.p > 5)
        radix_general(re, im, d, st, count, w, 0, g.p);
    else if (w)
        radix_small<1>(g.p, re, im, d, st, count, w, dir);
    else
        radix_small<0>(g.p, re, im, d, st, count, nullptr, dir);
}

void swap_unit(float *re, float *im, ptrdiff_t a, ptrdiff_t b, ptrdiff_t count, ptrdiff_t st)
{
    for (ptrdiff_t k = 0; k < count; k++) {
        ptrdiff_t x = a + k * st, y = b + k * st;
        float t = re[x];
        re[x] = re[y];
        re[y] = t;
        t = im[x];
        im[x] = im[y];
        im[y] = t;
    }
}

void copy_unit(float *dr, float *di, const float *sr, const float *si, ptrdiff_t count,
               ptrdiff_t dst_st, ptrdiff_t src_st)
{
    for (ptrdiff_t k = 0; k < count; k++) {
        dr[k * dst_st] = sr[k * src_st];
        di[k * dst_st] = si[k * src_st];
    }
}

// Digit reversal of the stage outputs.  With the digits of a position
// written (A, B, C) for the square factors, the middle and the mirrored
// square factors, the value at (A, B, C) belongs at (R'(C), P(B), R(A)),
// R reversing the digits of the square part and P those of the middle.
// The exchange (A, C) <-> (R'(C), R(A)) is its own inverse and is done
// pair by pair; P is done by following its cycles.
struct Reorder {
    int s_prod;    // product of the square factors
    int m_prod;    // product of the middle factors
    int *rev;      // R, over s_prod entries
    int *rev_inv;  // R'
    int *cycles;   // P inverse over m_prod entries, marked (see below)
};

void reorder_tables(const Pass &ps, Reorder *ro)
{
    int s = 1, m = 1;
    for (int i = 0; i < ps.square; i++)
        s *= ps.fac[i];
    for (int i = ps.square; i < ps.nf - ps.square; i++)
        m *= ps.fac[i];
    ro->s_prod = s;
    ro->m_prod = m;
    ro->rev = perm_tab;
    ro->rev_inv = perm_tab + s;
    ro->cycles = perm_tab + (s > 1 ? 2 * s : 0);
    if (s > 1) {
        for (int a = 0; a < s; a++) {
            int digits[64], v = a;
            for (int i = ps.square - 1; i >= 0; i--) {
                digits[i] = v % ps.fac[i];
                v /= ps.fac[i];
            }
            int r = 0;
            for (int i = ps.square - 1; i >= 0; i--)
                r = r * ps.fac[i] + digits[i];
            ro->rev[a] = r;
        }
        for (int a = 0; a < s; a++)
            ro->rev_inv[ro->rev[a]] = a;
    }
}

// The middle permutation's table, after the two square-part tables.  Entry
// k holds the block that moves to k; a cycle's leader is stored plus m, its
// other members as -(v + 1), fixed points as they are.
void middle_cycles(const Pass &ps, Reorder *ro)
{
    const int m = ro->m_prod, lo = ps.square, hi = ps.nf - ps.square;
    int *t = ro->cycles;
    for (int b = 0; b < m; b++) {
        int digits[64], v = b;
        for (int i = hi - 1; i >= lo; i--) {
            digits[i] = v % ps.fac[i];
            v /= ps.fac[i];
        }
        int r = 0;
        for (int i = hi - 1; i >= lo; i--)
            r = r * ps.fac[i] + digits[i];
        t[r] = b;
    }
    for (int s = 0; s < m; s++) {
        if (t[s] < 0 || t[s] >= m || t[s] == s)
            continue;
        int cur = t[s];
        t[s] += m;
        while (cur != s) {
            int nxt = t[cur];
            t[cur] = -nxt - 1;
            cur = nxt;
        }
    }
}

inline int cycle_next(const int *t, int k, int m)
{
    int v = t[k];
    return v < 0 ? -v - 1 : v >= m ? v - m : v;
}

// Reorders one sequence group starting at base (float offsets of index 0).
void reorder(const Pass &ps, const Reorder &ro, float *re, float *im)
{
    const ptrdiff_t inc = ps.inc, unit = ps.jc, s = ro.s_prod, m = ro.m_prod;
    const ptrdiff_t idx = unit * inc;  // floats from one index to the next
    if (s > 1) {
        for (ptrdiff_t a = 0; a < s; a++)
            for (ptrdiff_t c = 0; c < s; c++) {
                ptrdiff_t a2 = ro.rev_inv[c];
                if (a >= a2)
                    continue;
                ptrdiff_t c2 = ro.rev[a];
                for (ptrdiff_t b = 0; b < m; b++)
                    swap_unit(re, im, ((a * m + b) * s + c) * idx, ((a2 * m + b) * s + c2) * idx,
                              unit, inc);
            }
    }
}

void reorder_middle(const Pass &ps, const Reorder &ro, float *re, float *im)
{
    const ptrdiff_t inc = ps.inc, s = ro.s_prod, m = ro.m_prod;
    const ptrdiff_t block = s * ps.jc;        // elements per middle block
    const ptrdiff_t bstride = block * inc;    // floats from block to block
    const ptrdiff_t chunk = block < factor_cap ? block : factor_cap;
    const int *t = ro.cycles;
    for (ptrdiff_t a = 0; a < s; a++) {
        float *br = re + a * m * bstride, *bi = im + a * m * bstride;
        for (int lead = 0; lead < (int)m; lead++) {
            if (t[lead] < (int)m)
                continue;
            for (ptrdiff_t off = 0; off < block; off += chunk) {
                ptrdiff_t len = block - off < chunk ? block - off : chunk;
                ptrdiff_t o = off * inc;
                copy_unit(scratch_re, scratch_im, br + lead * bstride + o, bi + lead * bstride + o,
                          len, 1, inc);
                int cur = lead;
                for (;;) {
                    int src = cycle_next(t, cur, (int)m);
                    if (src == lead)
                        break;
                    copy_unit(br + cur * bstride + o, bi + cur * bstride + o,
                              br + src * bstride + o, bi + src * bstride + o, len, inc, inc);
                    cur = src;
                }
                copy_unit(br + cur * bstride + o, bi + cur * bstride + o, scratch_re, scratch_im,
                          len, inc, 1);
            }
        }
    }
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
    free(rot_tab);
    scratch_re = scratch_im = cos_tab = sin_tab = rot_tab = nullptr;
    perm_tab = nullptr;
    factor_cap = perm_cap = rot_cap = 0;
    table_p = 0;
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

int fftradixf(float *re, float *im, int ntotal, int n, int span, int sign, int max_factors,
              int max_perm)
{
    if (n < 2)
        return 0;
    if (sign == 0 || sign == INT_MIN || span < n || span % n != 0 || ntotal < span ||
        ntotal % span != 0) {
        fputs(DIMENSION_ERROR, stderr);
        fftn_free();
        return -1;
    }
    if (work_arrays(max_factors, max_perm, n)) {
        fail(nullptr);
        return -1;
    }

    Pass ps;
    ps.inc = sign < 0 ? -(ptrdiff_t)sign : sign;
    ps.jc = span / n;
    ps.n = n;
    ps.dir = sign > 0 ? 1.0f : -1.0f;
    ps.nf = fft_factorize(n, ps.fac, 64, &ps.square);
    if (ps.nf > FFT_MAX_FACTORS) {
        fail(FACTOR_ERROR);
        return -1;
    }
    // Every refusal comes before the first sample changes.
    int sprod = 1, mprod = 1;
    for (int i = 0; i < ps.nf; i++) {
        if (ps.fac[i] > 5 && ps.fac[i] > factor_cap) {
            fail(nullptr);
            return -1;
        }
        if (i < ps.square)
            sprod *= ps.fac[i];
        else if (i < ps.nf - ps.square)
            mprod *= ps.fac[i];
    }
    if ((sprod > 1 ? 2 * (long long)sprod : 0) + mprod > perm_cap) {
        fail(nullptr);
        return -1;
    }

    int len = n;
    for (int s = 0; s < ps.nf; s++) {
        ps.st[s].p = ps.fac[s];
        len /= ps.fac[s];
        ps.st[s].len = len;
    }
    rotation_factors(&ps);

    Reorder ro;
    reorder_tables(ps, &ro);
    const int middle = ps.nf - 2 * ps.square > 1;
    if (middle)
        middle_cycles(ps, &ro);
    const ptrdiff_t groups = ntotal / span;
    const ptrdiff_t gstride = (ptrdiff_t)span * ps.inc;

    for (ptrdiff_t o = 0; o < groups; o++) {
        float *r = re + o * gstride, *i = im + o * gstride;
        int kspan = n;
        for (int s = 0; s < ps.nf; s++) {
            const Stage &g = ps.st[s];
            if (g.p > 5)
                general_tables(g.p, ps.dir);
            for (int g0 = 0; g0 < n; g0 += kspan) {
                ptrdiff_t at = (ptrdiff_t)g0 * ps.jc * ps.inc;
                if (ps.jc == 1)
                    stage_row(ps, g, r + at, i + at);
                else
                    for (int j = 0; j < g.len; j++) {
                        ptrdiff_t aj = at + (ptrdiff_t)j * ps.jc * ps.inc;
                        stage_run(ps, g, r + aj, i + aj, j);
                    }
            }
            kspan = g.len;
        }
        reorder(ps, ro, r, i);
        if (middle)
            reorder_middle(ps, ro, r, i);
    }
    return 0;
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
    int span = 1;
    for (int i = 0; i < ndim; i++) {
        span *= dims[i];
        int r = fftradixf(re, im, ntotal, dims[i], span, sign, longest, longest);
        if (r != 0)
            return r;
    }

    double f;
    if (scaling == 0.0 || scaling == 1.0)
        return 0;
    if (scaling > 0.0)
        f = 1.0 / scaling;
    else if (scaling >= -1.0)
        f = 1.0 / (double)ntotal;
    else
        f = 1.0 / sqrt((double)ntotal);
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
