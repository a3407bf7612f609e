// Arithmetic on X and on X with Y.  Each family has one loop that takes
// its operation as a function object, so the formulas sit in one table-like
// place and the loops stay branch-light.
#include "engine/arith.h"

#include <climits>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/hf.h"
#include "engine/keywords.h"
#include "engine/msg.h"
#include "engine/neighbours.h"
#include "engine/operand.h"
#include "engine/tile.h"
#include "engine/vector_loops.h"

// ---- normalize, negate

int normalize(double lo, double hi)
{
    if (stack_empty())
        return 1;
    // Only the first plane of samples is rescaled, and a complex X keeps its imaginary plane as it
    // was. The stored min and max must be current, since they alone fix the scale.
    HF *x = HF_X;
    // Equal bounds would make the divisor of k zero, so this returns before any sample is touched.
    if (x->min == x->max) {
        msg_printf("Error: cannot normalize constant matrix (min = max).\n");
        return 1;
    }
    if (x->complex)
        msg_printf("Normalizing real part only.\n");
    const double mn = x->min;
    // Maps min to lo and max to hi in a straight line. With min 2, max 10, lo 0 and hi 1, k is
    // 0.125 and a sample of 4 becomes 0.25. lo may exceed hi, which gives a negative k and turns
    // the order of the samples round.
    const double k = (hi - lo) / ((double)x->max - mn);
    float *p = x->data;
    const size_t n = (size_t)x->xsize * x->ysize;
    double nlo = HUGE_VAL, nhi = -HUGE_VAL;
    for (size_t i = 0; i < n; i++) {
        double v = lo + (p[i] - mn) * k;
        // The new range is gathered from the results instead of being set to lo and hi, so it
        // comes out the right way round for a negative k as well. A NaN fails both comparisons and
        // leaves the bounds alone.
        nlo = v < nlo ? v : nlo;
        nhi = v > nhi ? v : nhi;
        p[i] = (float)v;
    }
    // No sample compared (all of them NaN): the range is not a number
    // either, not the starting bounds the wrong way round.
    if (nlo > nhi)
        nlo = nhi = NAN;
    x->min = (float)nlo;
    x->max = (float)nhi;
    return 0;
}

// Mirrors the real samples within their own range by normalizing with the bounds swapped, so each
// becomes max + min - sample. With min 2 and max 10, a sample of 3 becomes 9 and the range stays 2
// to 10. A constant X fails, as it does in normalize.
int negate()
{
    if (stack_empty())
        return 1;
    return normalize(HF_X->max, HF_X->min);
}

// ---- two heightfields

// Visits every sample of X at (c + xoff, r + yoff) in Y, wrapping once when
// Y tiles and dropping what falls beyond Y otherwise.  f(yi, xi) gets the
// sample indices in Y's and X's planes.
template <typename F>
static void over_target(const HF *x, const HF *y, int xoff, int yoff, int tiles, F f)
{
    // Callers must have made sure that X is no larger than Y and that each offset lies from 0 to
    // below Y's size. One subtraction is then enough to wrap, and no target is visited twice,
    // which callers writing into Y itself rely on.
    const int yx = y->xsize, yy = y->ysize;
    const int xw = x->xsize, xh = x->ysize;
    // Columns c < direct land at c + xoff; those from direct on wrap to
    // c + xoff - yx when Y tiles.
    const int direct = xw < yx - xoff ? xw : yx - xoff;
    // With Y 10 wide, X 6 wide and xoff 7, direct is 3: columns 0 to 2 land on 7 to 9, and columns
    // 3 to 5 wrap to 0 to 2 if Y tiles or are dropped if not.
    for (int r = 0; r < xh; r++) {
        int ty = r + yoff;
        // Once a row falls below an untiled Y, the later rows do too, so the whole loop can end
        // here.
        if (ty >= yy) {
            if (!tiles)
                break;
            ty -= yy;
        }
        const size_t xrow = (size_t)r * xw;
        const size_t yrow = (size_t)ty * yx;
        for (int c = 0; c < direct; c++)
            f(yrow + c + xoff, xrow + c);
        if (tiles)
            for (int c = direct; c < xw; c++)
                f(yrow + c + xoff - yx, xrow + c);
    }
}

// The values double as indices into the names in composit_op, so both lists must keep the same
// order. C_COM belongs to "compos".
enum Cop { C_ADD, C_SUB, C_MUL, C_DIV, C_EXP, C_RMAG, C_COMNEG, C_COMXNEG, C_COMXPOS, C_COM, C_ATAN2 };

static int composit_op(const char *word)
{
    static const char *const names[] = {"add",     "sub",     "mul",     "div",    "exp",  "rmag",
                                        "comneg",  "comxneg", "comxpos", "compos", "atan2"};
    // The first name that word_is accepts wins, so the order of the list also settles any word
    // that could match more than one.
    for (int i = 0; i < (int)(sizeof names / sizeof names[0]); i++)
        if (word_is(word, names[i]))
            return i;
    return -1;
}

// Works on the first plane of each operand only. out may be Y's own data: op takes b[yi] before
// out[yi] is written, and over_target comes to each target at most once.
template <typename Op>
static void combine_real(float *out, const HF *x, const HF *y, int xoff, int yoff, int tiles, Op op)
{
    const float *a = x->data, *b = y->data;
    over_target(x, y, xoff, yoff, tiles,
                [&](size_t yi, size_t xi) { out[yi] = (float)op((double)a[xi], (double)b[yi]); });
}

// In the formulas a is X's sample and b is Y's, so sub gives Y - X and div gives Y / X. Only
// comxneg and comxpos use v.
static void run_composit(int op, float *out, const HF *x, const HF *y, int xoff, int yoff,
                         int tiles, double v)
{
    switch (op) {
    case C_ADD:
        combine_real(out, x, y, xoff, yoff, tiles, [](double a, double b) { return b + a; });
        break;
    case C_SUB:
        combine_real(out, x, y, xoff, yoff, tiles, [](double a, double b) { return b - a; });
        break;
    case C_MUL:
        combine_real(out, x, y, xoff, yoff, tiles, [](double a, double b) { return b * a; });
        break;
    case C_DIV:
        combine_real(out, x, y, xoff, yoff, tiles,
                     [](double a, double b) { return a == 0.0 ? 0.0 : b / a; });
        break;
    // A zero exponent gives 1 whatever the base, and is tested first. Otherwise a base that is not
    // above 0 gives 0, which keeps pow away from negative bases and from 0 raised to a negative
    // power.
    case C_EXP:
        combine_real(out, x, y, xoff, yoff, tiles, [](double a, double b) {
            return a == 0.0 ? 1.0 : b > 0.0 ? pow(b, a) : 0.0;
        });
        break;
    case C_RMAG:
        combine_real(out, x, y, xoff, yoff, tiles,
                     [](double a, double b) { return sqrt(a * a + b * b); });
        break;
    case C_COMNEG:
        combine_real(out, x, y, xoff, yoff, tiles, [](double a, double b) { return a < b ? a : b; });
        break;
    // Unlike comneg, a sample of X that loses the comparison is replaced by v and not by Y's
    // sample. With Y 5 and v 0, an X of 3 stays 3 and an X of 7 becomes 0; comxpos does the
    // reverse.
    case C_COMXNEG:
        combine_real(out, x, y, xoff, yoff, tiles, [v](double a, double b) { return a < b ? a : v; });
        break;
    case C_COMXPOS:
        combine_real(out, x, y, xoff, yoff, tiles, [v](double a, double b) { return a > b ? a : v; });
        break;
    case C_COM:
        combine_real(out, x, y, xoff, yoff, tiles, [](double a, double b) { return a > b ? a : b; });
        break;
    case C_ATAN2:
        combine_real(out, x, y, xoff, yoff, tiles, [](double a, double b) {
            return a == 0.0 && b == 0.0 ? 0.0 : atan2(b, a);
        });
        break;
    }
}

// The checks both operators share, in their order.  Returns 0 when X and Y
// may be combined.
static int two_checks(const char *word, int complex_ops)
{
    // The stack depth is tested before HF_X and HF_Y are used, so a short stack yields null
    // pointers and the message below.
    HF *x = (hf_stack && stacksize > 0) ? HF_X : nullptr;
    HF *y = (hf_stack && stacksize > 1) ? HF_Y : nullptr;
    if (!x || !y || !x->data || !y->data || x == y) {
        msg_printf("%s: two matrices required for operation.\n", word);
        return 1;
    }
    // over_target depends on this limit: a wider or taller X could run past Y's end even after one
    // wrap.
    if (x->xsize > y->xsize || x->ysize > y->ysize) {
        msg_printf("%s: X matrix dim's must equal to or less than Y dim.\n", word);
        return 1;
    }
    if (!complex_ops) {
        if (x->complex && y->complex) {
            msg_printf("error: %s can't handle two complex operands\n", word);
            return 1;
        }
        // With a single complex operand its imaginary plane is carried over whole into the result,
        // which works only if both planes have the same dimensions.
        if ((x->complex || y->complex) && (x->xsize != y->xsize || x->ysize != y->ysize)) {
            msg_printf("can't %s real & complex matrices of different size.\n", word);
            return 1;
        }
    }
    return 0;
}

static int offsets_ok(const char *word, const HF *y, int xoff, int yoff)
{
    // An offset below 0 would place X before Y's first sample.
    if (xoff < 0 || yoff < 0) {
        msg_printf("%s: offset must not be negative.\n", word);
        return 0;
    }
    // Keeps each offset below Y's size, so at least X's first sample lands inside Y and a wrapped
    // index stays in range.
    if (xoff >= y->xsize || yoff >= y->ysize) {
        msg_printf("%s: offset is larger than HF dimension.\n", word);
        return 0;
    }
    return 1;
}

// Y's samples are the background wherever X does not land on every target.
static int needs_background(const HF *x, const HF *y, int tiles, int xoff, int yoff)
{
    // A tiling Y of X's size is fully covered at any offset, because what leaves one edge comes
    // back at the other. Without tiling, an offset of 1 already leaves the first row or column
    // uncovered.
    return x->xsize != y->xsize || x->ysize != y->ysize || (!tiles && (xoff != 0 || yoff != 0));
}

// Popping X brings the old Y to the top, and res then takes its place, so the two operands become
// one result. Callers must be done with both operands' samples before this call.
static void replace_pair(HF *res)
{
    stack_pop();
    hf_replace_x(res);
    hf_minmax();
}

int composit(const char *word, int xoff, int yoff, double value)
{
    if (two_checks(word, 0))
        return 1;
    HF *x = HF_X, *y = HF_Y;
    const int tiles = hf_tiles(y, 0);
    // With a real X the result has Y's kind and size, and each of its
    // samples depends on Y's sample at the same place only: it is computed
    // in Y's own samples, each read before it is written.
    const int in_place = !x->complex;
    HF res;
    // The error exits below pass res to hf_free even when nothing was allocated for it, so its
    // fields must not be left indeterminate.
    memset(&res, 0, sizeof res);
    if (!in_place && hf_new_complex(&res, y->xsize, y->ysize, word) != 0)
        return 1;
    // The offsets and the word are checked after the allocation, so each failure from here on has
    // to free res. X and Y have not been altered at that point.
    if (!offsets_ok(word, y, xoff, yoff)) {
        hf_free(&res);
        return 1;
    }
    const int op = composit_op(word);
    if (op < 0) {
        msg_printf("Unknown operation type %s.\n", word);
        hf_free(&res);
        return 1;
    }
    // Every check has passed by now, which matters because Y's samples are about to be
    // overwritten. A complex Y keeps its imaginary plane, since run_composit writes only the first
    // n floats. The pop then drops X and leaves the result on top.
    if (in_place) {
        run_composit(op, y->data, x, y, xoff, yoff, tiles, value);
        hf_set_name(y, word);
        stack_pop();
        hf_minmax();
        return 0;
    }
    // A complex X on a real Y of the same size.
    const size_t n = (size_t)y->xsize * y->ysize;
    if (needs_background(x, y, tiles, xoff, yoff))
        memcpy(res.data, y->data, n * sizeof(float));
    run_composit(op, res.data, x, y, xoff, yoff, tiles, value);
    memcpy(res.data + n, x->data + n, n * sizeof(float));
    replace_pair(&res);
    return 0;
}

int c_composit(const char *word, int xoff, int yoff)
{
    if (two_checks(word, 1))
        return 1;
    HF *x = HF_X, *y = HF_Y;
    const int tiles = hf_tiles(y, 0);
    HF res;
    // The result gets its own two planes, as a real Y has no room for an imaginary part.
    if (hf_new_complex(&res, y->xsize, y->ysize, word) != 0)
        return 1;
    if (!offsets_ok(word, y, xoff, yoff)) {
        hf_free(&res);
        return 1;
    }
    static const char *const names[] = {"cadd", "csub", "cmul", "cdiv"};
    int op = -1;
    for (int i = 0; i < 4 && op < 0; i++)
        if (word_is(word, names[i]))
            op = i;
    if (op < 0) {
        msg_printf("Unknown operation type %s.\n", word);
        hf_free(&res);
        return 1;
    }
    // A complex matrix stores its whole real plane first and its imaginary plane after it, so the
    // second plane starts at the matrix's own sample count. For X of 4 by 4 that is 16, for Y of 8
    // by 8 it is 64.
    const size_t ny = (size_t)y->xsize * y->ysize;
    const size_t nx = (size_t)x->xsize * x->ysize;
    if (needs_background(x, y, tiles, xoff, yoff)) {
        memcpy(res.data, y->data, ny * sizeof(float));
        if (y->complex)
            memcpy(res.data + ny, y->data + ny, ny * sizeof(float));
    }
    float *outr = res.data, *outi = res.data + ny;
    const float *xr = x->data, *yr = y->data;
    // A real operand counts with imaginary part 0.
    const float *xi = x->complex ? x->data + nx : nullptr;
    const float *yi = y->complex ? y->data + ny : nullptr;
    // t indexes Y and the result, s indexes X. Both parts of both operands are read before either
    // output is stored.
    over_target(x, y, xoff, yoff, tiles, [&](size_t t, size_t s) {
        const double ar = xr[s], ai = xi ? xi[s] : 0.0;
        const double br = yr[t], bi = yi ? yi[t] : 0.0;
        double re, im;
        switch (op) {
        case 0: re = br + ar; im = bi + ai; break;
        case 1: re = br - ar; im = bi - ai; break;
        case 2: re = ar * br - ai * bi; im = ar * bi + ai * br; break;
        default: {
            // Y / X, worked out as Y times the conjugate of X over the squared magnitude of X. For
            // Y = 2 and X = 1 + i, w is 2 and the quotient is 1 - i. A zero X gives 0 instead of a
            // division by zero.
            const double w = ar * ar + ai * ai;
            if (w == 0.0) {
                re = im = 0.0;
            } else {
                re = (ar * br + ai * bi) / w;
                im = (ar * bi - ai * br) / w;
            }
        }
        }
        outr[t] = (float)re;
        outi[t] = (float)im;
    });
    replace_pair(&res);
    return 0;
}

// ---- one heightfield in place

enum Oop {
    O_PLUS, O_MINUS, O_TIMES, O_DIVIDE, O_CARET, O_POW, O_ABS, O_SIN, O_COS, O_LOG, O_ASIN,
    O_ACOS, O_TAN, O_ATAN, O_INVERT, O_FLOOR, O_CEILING, O_MODULUS, O_DISCRETE, O_CSIN, O_CCOS,
    O_CINVERT
};

// Truncation to a 32-bit integer where anything out of range, and NaN,
// becomes the most negative value, as the step operators define.
static double trunc_i32(double v)  // range-checked before the conversion
{
    // The limits lie one beyond the int range at the bottom and at the top because the cast drops
    // the fraction: 2147483647.5 still fits as 2147483647. Casting a value outside them would be
    // undefined behaviour, and NaN fails both tests.
    if (v > -2147483649.0 && v < 2147483648.0)
        return (double)(int)v;
    return -2147483648.0;
}

template <typename F>
static void each_real(float *p, size_t n, F f)
{
    for (size_t i = 0; i < n; i++)
        p[i] = (float)f((double)p[i]);
}

// asin and acos are defined only from -1 to 1, so a sample pushed slightly past 1 by rounding
// would otherwise turn into NaN. A NaN sample passes through unchanged.
static double clamp1(double s) { return s < -1.0 ? -1.0 : s > 1.0 ? 1.0 : s; }

// Raises the magnitude and puts the sign back, so a fractional power of a negative sample is not
// NaN. It also means that -3 to the power 2 gives -9.
static double signed_pow(double s, double a) { return s >= 0.0 ? pow(s, a) : -pow(-s, a); }

int oneop(const char *word, double a, double c)
{
    if (stack_empty())
        return 1;
    HF *x = HF_X;
    // Both factors come from the range before the operation. When a equals the bound in question
    // the factor is 0, which avoids dividing by zero.
    const double mn = x->min, mx = x->max;
    const double kf = (a - mn) == 0.0 ? 0.0 : c / (a - mn);
    const double kc = (mx - a) == 0.0 ? 0.0 : c / (mx - a);
    static const char *const names[] = {"+",       "-",       "*",       "/",      "^",       "pow",
                                        "abs",     "sin",     "cos",     "log",    "asin",    "acos",
                                        "tan",     "atan",    "invert",  "floor",  "ceiling", "modulus",
                                        "discrete", "csin",   "ccos",    "cinvert"};
    int op = -1;
    for (int i = 0; i < (int)(sizeof names / sizeof names[0]) && op < 0; i++)
        if (word_is(word, names[i]))
            op = i;
    if (op < 0) {
        msg_printf("Unknown operation type %s.\n", word);
        return 1;
    }
    // Refused before the loops start, so X is left unchanged.
    if (op == O_DIVIDE && a == 0.0) {
        msg_printf("Division by zero is prohibited.\n");
        return 1;
    }
    const size_t n = (size_t)x->xsize * x->ysize;
    float *p = x->data;
    // Null for a real X. The operations other than csin, ccos and cinvert work on p alone and
    // leave an imaginary plane untouched.
    float *q = x->complex ? x->data + n : nullptr;
    switch (op) {
    case O_PLUS: each_real(p, n, [a](double s) { return s + a; }); break;
    case O_MINUS: each_real(p, n, [a](double s) { return s - a; }); break;
    case O_TIMES: each_real(p, n, [a](double s) { return s * a; }); break;
    case O_DIVIDE: each_real(p, n, [a](double s) { return s / a; }); break;
    case O_CARET:
    case O_POW: each_real(p, n, [a](double s) { return signed_pow(s, a); }); break;
    case O_ABS: each_real(p, n, [](double s) { return s < 0.0 ? -s : s; }); break;
    case O_SIN: each_real(p, n, [](double s) { return sin(s); }); break;
    case O_COS: each_real(p, n, [](double s) { return cos(s); }); break;
    case O_LOG: each_real(p, n, [](double s) { return s > 0.0 ? log(s) : 0.0; }); break;
    case O_ASIN: each_real(p, n, [](double s) { return asin(clamp1(s)); }); break;
    case O_ACOS: each_real(p, n, [](double s) { return acos(clamp1(s)); }); break;
    case O_TAN: each_real(p, n, [](double s) { return cos(s) == 0.0 ? 0.0 : tan(s); }); break;
    case O_ATAN: each_real(p, n, [](double s) { return atan(s); }); break;
    case O_INVERT: each_real(p, n, [](double s) { return s == 0.0 ? 0.0 : 1.0 / s; }); break;
    case O_FLOOR:
        // Samples at or above a pass through, and so does NaN, which is why the test is a negated
        // comparison. With c not above 0, everything below a becomes exactly a.
        each_real(p, n, [a, c, kf](double s) {
            if (!(s < a))
                return s;
            return c > 0.0 ? a + kf * (1.0 - 1.0 / (1.0 + s - a)) : a;
        });
        break;
    case O_CEILING:
        // With c above 0, samples over a are compressed, not cut off: the bracket runs from 0
        // towards 1, so results stay between a and a + kc. With max 10, a 6 and c 2, kc is 0.5 and
        // a sample of 9 becomes 6 + 0.5 * 0.75 = 6.375.
        each_real(p, n, [a, c, kc](double s) {
            if (!(s > a))
                return s;
            return c > 0.0 ? a + kc * (1.0 - 1.0 / (1.0 + s - a)) : a;
        });
        break;
    case O_MODULUS:
        each_real(p, n, [a](double s) {
            const double g = s >= 0.0 ? 1.0 : -1.0;
            // The remainder keeps the sign of the sample, and the sign of a has no effect. For a
            // 3, a sample of 7 gives 1 and -7 gives -7 + 6 = -1.
            return s - g * fabs(trunc_i32(s / a) * a);
        });
        break;
    case O_DISCRETE:
        // Cuts samples to steps of 1 / a. The small subtraction sends a positive sample lying
        // exactly on a step to the one below: with a 4, 0.6 becomes 0.5 but 0.5 becomes 0.25.
        each_real(p, n, [a](double s) { return trunc_i32(s * a - 0.000001) / a; });
        break;
    case O_CSIN:
    case O_CCOS:
    case O_CINVERT:
        for (size_t i = 0; i < n; i++) {
            // A real X counts as having imaginary part 0, and the imaginary result is then
            // dropped. csin and ccos reduce to the plain sine and cosine in that case.
            const double s = p[i], t = q ? q[i] : 0.0;
            double re, im;
            if (op == O_CSIN) {
                re = sin(s) * cosh(t);
                im = cos(s) * sinh(t);
            } else if (op == O_CCOS) {
                re = cos(s) * cosh(t);
                im = -sin(s) * sinh(t);
            } else {
                const double w = s * s + t * t;
                re = w == 0.0 ? 0.0 : s / w;
                im = w == 0.0 ? 0.0 : -t / w;
            }
            p[i] = (float)re;
            if (q)
                q[i] = (float)im;
        }
        break;
    }
    hf_minmax();
    return 0;
}

// ---- first and second differences

// Columns from .. to - 1 of one row of the differences into dst[0 ..],
// two at a time where the vector unit is there.
#if MOX_HAVE_AVX2
// The same four samples at a time in one 256-bit register; returns the
// first column it left.
MOX_AVX2 static int diff_run_avx2(float *dst, const float *mid, const float *up,
                                  const float *down, int from, int to, int second)
{
    const __m256d half = _mm256_set1_pd(0.5);
    int c = from;
    // Stops while fewer than four columns remain, so no load passes the last neighbour needed. The
    // loads are unaligned because left and right sit one float either side of mid + c.
    for (; c + 4 <= to; c += 4) {
        const __m256d s = _mm256_cvtps_pd(_mm_loadu_ps(mid + c));
        const __m256d left = _mm256_cvtps_pd(_mm_loadu_ps(mid + c - 1));
        const __m256d u = _mm256_cvtps_pd(_mm_loadu_ps(up + c));
        __m256d dx, dy;
        if (second) {
            // right and down are read only for second differences; first differences need just the
            // left and upper neighbours.
            const __m256d right = _mm256_cvtps_pd(_mm_loadu_ps(mid + c + 1));
            const __m256d d = _mm256_cvtps_pd(_mm_loadu_ps(down + c));
            dx = _mm256_sub_pd(s, _mm256_mul_pd(_mm256_add_pd(left, right), half));
            dy = _mm256_sub_pd(s, _mm256_mul_pd(_mm256_add_pd(u, d), half));
        } else {
            dx = _mm256_sub_pd(s, left);
            dy = _mm256_sub_pd(s, u);
        }
        const __m256d g = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)));
        _mm_storeu_ps(dst + (c - from), _mm256_cvtpd_ps(g));
    }
    return c;
}
#endif

// Stores the length of the vector (dx, dy). For first differences, a sample of 5 with 2 to its
// left and 1 above gives 3 and 4, so 5. For second differences dx and dy are the sample minus the
// mean of its two neighbours along each axis. The caller must supply mid[from - 1], and mid[to] as
// well when second is set.
static void diff_run(float *dst, const float *mid, const float *up, const float *down, int from,
                     int to, int second)
{
    int c = from;
#if MOX_HAVE_AVX2
    // Each stage resumes at the column where the one before it stopped. From 1 to 12, the AVX2
    // loop does columns 1 to 8 and returns 9, and the scalar loop finishes 9 to 11.
    if (cpu_has_avx2())
        c = diff_run_avx2(dst, mid, up, down, from, to, second);
#endif
#ifdef __SSE2__
    const __m128d half = _mm_set1_pd(0.5);
    // Four samples a load; each half of them in double precision.
    auto lo = [](__m128 q) { return _mm_cvtps_pd(q); };
    // The conversion to double takes only the lower two floats, so the upper pair is moved down
    // first.
    auto hi = [](__m128 q) { return _mm_cvtps_pd(_mm_movehl_ps(q, q)); };
    auto grad = [&](__m128d s, __m128d left, __m128d right, __m128d u, __m128d d) {
        __m128d dx, dy;
        if (second) {
            dx = _mm_sub_pd(s, _mm_mul_pd(_mm_add_pd(left, right), half));
            dy = _mm_sub_pd(s, _mm_mul_pd(_mm_add_pd(u, d), half));
        } else {
            dx = _mm_sub_pd(s, left);
            dy = _mm_sub_pd(s, u);
        }
        return _mm_cvtpd_ps(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy))));
    };
    for (; c + 4 <= to; c += 4) {
        const __m128 s = _mm_loadu_ps(mid + c), left = _mm_loadu_ps(mid + c - 1);
        const __m128 u = _mm_loadu_ps(up + c);
        // For first differences s merely fills the unused arguments, which avoids loading
        // neighbours the caller need not supply.
        const __m128 right = second ? _mm_loadu_ps(mid + c + 1) : s;
        const __m128 d = second ? _mm_loadu_ps(down + c) : s;
        const __m128 g0 = grad(lo(s), lo(left), lo(right), lo(u), lo(d));
        const __m128 g1 = grad(hi(s), hi(left), hi(right), hi(u), hi(d));
        // Each half holds its two floats in the low positions, and they are joined here in column
        // order.
        _mm_storeu_ps(dst + (c - from), _mm_movelh_ps(g0, g1));
    }
#endif
    for (; c < to; c++) {
        const double s = mid[c];
        double dx, dy;
        if (second) {
            dx = s - ((double)mid[c - 1] + mid[c + 1]) * 0.5;
            dy = s - ((double)up[c] + down[c]) * 0.5;
        } else {
            dx = s - mid[c - 1];
            dy = s - up[c];
        }
        dst[c - from] = (float)sqrt(dx * dx + dy * dy);
    }
}

int diff(const char *word)
{
    HF *x = real_operand("diff error: matrix is complex.\n");
    if (!x)
        return 1;
    const int wrap = hf_tiles(x, 0);
    int second;
    if (word_is(word, "diff"))
        second = 0;
    else if (word_is(word, "dif2"))
        second = 1;
    else {
        msg_printf("Unknown operation type %s.\n", word);
        return 1;
    }
    HF res;
    // The differences go to a separate matrix because later samples still need the original values
    // to their left and above, which writing into X would have destroyed.
    if (hf_new_unset(&res, x->xsize, x->ysize, 1, word) != 0)
        return 1;
    const int xs = x->xsize, ys = x->ysize;
    const float *v = x->data;
    float *out = res.data;
    // at is where a run's first output goes in the result, while from and to are columns of the
    // source row. That is why diff_run writes from dst[0] and not from dst[from].
    nb_cross_runs(v, xs, ys, wrap,
                  [&](size_t at, const float *mid, const float *up, const float *down, int from,
                      int to) { diff_run(out + at, mid, up, down, from, to, second); });
    // X is replaced only after all runs are done, since v points into its samples until then. The
    // range is recomputed last, for the new X.
    hf_replace_x(&res);
    hf_minmax();
    return 0;
}
