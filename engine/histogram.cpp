// Histogram equalisation, the shift of the fullest bin to a target and the
// histogram picture.
#include "engine/histogram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/arith.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/operand.h"
#include "engine/settings.h"

int hh_hist(int bins, int **counts)
{
    *counts = nullptr;
    if (stack_empty())
        return 1;
    int *count = bins >= 1 ? (int *)calloc((size_t)bins, sizeof(int)) : nullptr;
    if (!count) {
        msg_printf("Could not allocate memory for histogram.\n");
        return 1;
    }
    const HF *x = HF_X;
    const float mn = x->min, mx = x->max;
    if (mn == mx) {
        msg_printf("histogram error: constant matrix (%3.5f)\n", (double)mn);
        free(count);
        return 1;
    }
    // The factor keeps the largest value inside the last bin.
    const float f = (float)(0.999999L / ((long double)mx - (long double)mn));
    const size_t n = (size_t)x->xsize * x->ysize;
    const float *p = x->data;
    for (size_t i = 0; i < n; i++) {
        const long double e = ((long double)p[i] - mn) * f;
        // Written so that a NaN sample or range is caught here too.
        if (!(e >= 0.0L && e <= 1.0L)) {
            msg_printf("hh_hist: internal error: min/max inaccurate\n");
            free(count);
            return 1;
        }
        const long long idx = to_ll_trunc((double)(e * bins));
        if (idx >= bins) {
            msg_printf("hh_hist: internal error:  idx = %d\n", (int)idx);
            free(count);
            return 1;
        }
        count[idx]++;
    }
    *counts = count;
    return 0;
}

int equalize(double amount)
{
    HF *x = real_operand("equalize error: matrix is complex.\n");
    if (!x)
        return 1;
    const double mn = x->min, mx = x->max;
    const double range = mx - mn;
    // A constant field has no distribution to flatten (every t would be 0/0).
    if (mn == mx) {
        msg_printf("histogram error: constant matrix (%3.5f)\n", mn);
        return 1;
    }
    HF res;
    if (hf_new(&res, x->xsize, x->ysize, x->name) != 0)
        return 1;
    const int B = histbins;
    int *count = B >= 1 ? (int *)calloc((size_t)B + 1, sizeof(int)) : nullptr;
    float *map = B >= 1 ? (float *)malloc(((size_t)B + 1) * sizeof(float)) : nullptr;
    if (!count || !map) {
        msg_printf("Could not allocate memory for histogram.\n");
        free(count);
        free(map);
        hf_free(&res);
        return 1;
    }
    const size_t n = (size_t)x->xsize * x->ysize;
    const float *p = x->data;
    float *t = res.data;  // each sample's place in the range, until the remap
    for (size_t i = 0; i < n; i++) {
        const double v = p[i];
        const long double ti = ((long double)v - mn) / range;
        const long double k = ti * B;
        // Also refuses NaN samples and an infinite range (t not a number).
        if (!(v >= mn && v <= mx) || !(k >= 0.0L && k <= (long double)B)) {
            msg_printf("equalize internal error! HF min/max inaccurate.\n");
            free(count);
            free(map);
            hf_free(&res);
            return 1;
        }
        count[to_ll_trunc((double)k)]++;
        t[i] = (float)ti;
    }
    msg_printf("total input range %1.2e .. %1.2e\n", mn, mx);
    // The samples in the extra bin B (those equal to max) are not in S.
    const double S = (double)(n - (size_t)count[B]);
    long long below = 0;
    for (int i = 0; i <= B; i++) {
        const double lin = (double)i / B;
        const double r = (float)(below / S);
        map[i] = (float)(lin + amount * (r - lin));
        below += count[i];
    }
    for (size_t i = 0; i < n; i++) {
        const double h = (double)B * t[i];
        int k = to_int_trunc(h);
        if (k > B - 1)
            k = B - 1;
        const double f = h - k;
        t[i] = (float)(mn + range * ((1.0 - f) * map[k] + f * map[k + 1]));
    }
    free(count);
    free(map);
    hf_replace_x(&res);
    hf_minmax();
    return 0;
}

int hshift(double target)
{
    int *count;
    if (hh_hist(histbins, &count) != 0) {
        msg_printf("histogram function failed.\n");
        return 1;
    }
    int k = 0, top = count[0];
    for (int i = 1; i < histbins; i++)
        if (count[i] > top) {
            top = count[i];
            k = i;
        }
    free(count);
    if (top == 0) {
        msg_printf("Error: histogram has no elements!\n");
        return 1;
    }
    const HF *x = HF_X;
    const double peak = k * (((double)x->max - x->min) / histbins) + x->min;
    msg_printf("Peak value is %f.\n", peak);
    oneop("+", target - peak, 0.0);
    return 0;
}

int show_histogram(Token *, int)
{
    // One bin per pixel column of the view area.
    const int w = view_w;
    int *count;
    if (hh_hist(w, &count) != 0)
        return 1;
    int top = 0;
    for (int i = 0; i < w; i++)
        top = count[i] > top ? count[i] : top;
    if (top == 0) {
        msg_printf("Error: histogram has no elements!\n");
        free(count);
        return 1;
    }
    hooks.histogram_draw(count, w, top, HF_X->min, HF_X->max);
    free(count);
    return 0;
}
