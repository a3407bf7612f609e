// Complex heightfields: moving between the real and the complex kind and
// between rectangular and polar form, joining and splitting planes, and the
// gradient field of a real heightfield with its inverse.  Every result is
// built in new memory before it replaces anything on the stack, or in X's
// own block once nothing can fail any more: the kind changes (cswap, cjoin,
// csplit, cdiff) grow or shrink X's block in place, so that a field's
// samples are not held twice.
#include "engine/complex_ops.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/operand.h"
#include "engine/tile.h"

namespace {

size_t plane_of(const HF *h) { return (size_t)h->xsize * (size_t)h->ysize; }

// Moves the samples block[keep] .. block[keep + n - 1] into dst, the last
// ones first, and cuts the block down behind the copy (to keep samples in
// the end, freed when keep is 0), so that the pages of the samples moved
// are given back as the copies are made and no sample is held twice for
// longer than one stretch.  Returns the block, or null once it is freed.
float *move_tail(float *block, size_t keep, size_t n, float *dst)
{
    const size_t stretch = (size_t)1 << 20;
    size_t left = n;
    while (left > 0) {
        const size_t c = left < stretch ? left : stretch;
        left -= c;
        memcpy(dst + left, block + keep + left, c * sizeof(float));
        if (keep + left == 0) {
            free(block);
            return nullptr;
        }
        // A block cut down keeps its first samples (wherever the allocator
        // puts it); should the allocator refuse, it simply stays longer.
        float *cut = (float *)realloc(block, (keep + left) * sizeof(float));
        if (cut)
            block = cut;
    }
    return block;
}

// Grows X's block to two planes (the allocator moves its pages rather than
// copying them); X is unchanged when that fails.
int grow_to_complex(HF *x)
{
    float *grown = (float *)realloc(x->data, 2 * plane_of(x) * sizeof(float));
    if (!grown) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    x->data = grown;
    x->complex = 1;
    return 0;
}

}  // namespace

int cswap()
{
    if (stack_empty())
        return 1;
    HF *x = HF_X;
    const size_t n = plane_of(x);
    if (x->complex) {
        float *re = x->data, *im = x->data + n;
        for (size_t i = 0; i < n; i++) {
            float t = re[i];
            re[i] = im[i];
            im[i] = t;
        }
        hf_minmax();
        return 0;
    }
    // The samples move up into the imaginary plane of X's own grown block.
    if (grow_to_complex(x))
        return 1;
    memcpy(x->data + n, x->data, n * sizeof(float));
    memset(x->data, 0, n * sizeof(float));
    hf_minmax();
    return 0;
}

int cmag()
{
    HF *x = complex_operand("cmag error: matrix not complex.\n");
    if (!x)
        return 1;
    HF m;
    if (hf_new(&m, x->xsize, x->ysize, "cmag"))
        return 1;
    const size_t n = plane_of(x);
    const float *re = x->data, *im = x->data + n;
    for (size_t i = 0; i < n; i++)
        m.data[i] = (float)sqrt(pow((double)re[i], 2.0) + pow((double)im[i], 2.0));
    hf_replace_x(&m);
    hf_minmax();
    return 0;
}

int convert(int to_rect)
{
    HF *x = complex_operand("convert error: matrix not complex.\n");
    if (!x)
        return 1;
    const size_t n = plane_of(x);
    float *re = x->data, *im = x->data + n;
    if (to_rect) {
        for (size_t i = 0; i < n; i++) {
            double v = re[i], w = im[i];
            re[i] = (float)(v * cos(w));
            im[i] = (float)(v * sin(w));
        }
    } else {
        for (size_t i = 0; i < n; i++) {
            double v = re[i], w = im[i];
            // atan2 of signed zeros would give +-pi: the origin has phase 0.
            re[i] = (float)sqrt(v * v + w * w);
            im[i] = v == 0.0 && w == 0.0 ? 0.0f : (float)atan2(w, v);
        }
    }
    hf_minmax();
    return 0;
}

int c_join()
{
    if (stack_empty())
        return 1;
    HF *x = HF_X, *y = HF_Y;
    if (!y->data) {
        msg_printf("c_join: two matrices needed\n");
        return 1;
    }
    if (x->xsize != y->xsize || x->ysize != y->ysize) {
        msg_printf("c_join: matrices must be of same size\n");
        return 1;
    }
    const size_t n = plane_of(x);
    if (x != y) {
        // X's block grows into the result, and Y's samples move into its
        // imaginary plane as Y's block shrinks, so neither is held twice.
        if (grow_to_complex(x))
            return 1;
        y->data = move_tail(y->data, 0, n, x->data + n);
        hf_set_name(x, "cjoin");
        // The result takes Y's slot and the top moves down to it, as two
        // pops and a push would leave it.
        hf_free(y);
        *y = *x;
        memset(x, 0, sizeof *x);
        stack_top = stack_top == 0 ? stacksize - 1 : stack_top - 1;
        hf_minmax();
        return 0;
    }
    HF c;
    if (hf_new_complex(&c, x->xsize, x->ysize, "cjoin"))
        return 1;
    memcpy(c.data, x->data, n * sizeof(float));
    memcpy(c.data + n, y->data, n * sizeof(float));
    stack_pop();
    stack_pop();
    stack_push_hf(&c);
    hf_minmax();
    return 0;
}

int csplit()
{
    HF *x = complex_operand("csplit error: matrix not complex.\n");
    if (!x)
        return 1;
    HF im;
    if (hf_new_unset(&im, x->xsize, x->ysize, 1, "imag"))
        return 1;
    // The imaginary plane moves out as X's block shrinks to the real one,
    // which becomes "real" in place.
    const size_t n = plane_of(x);
    x->data = move_tail(x->data, n, n, im.data);
    x->complex = 0;
    hf_set_name(x, "real");
    hf_minmax_of(&im);
    hf_minmax_of(x);
    // "imag" takes X's slot and "real" is pushed above it, as dropping X
    // and pushing the two would leave them (in a full ring the push drops
    // the oldest field).
    HF re = *x;
    *x = im;
    stack_push_hf(&re);
    return 0;
}

int c_to_real()
{
    if (stack_empty())
        return 1;
    HF *x = HF_X;
    if (!x->complex)
        return 0;
    // Shrinking cannot fail in practice; if it does the real plane is
    // still the first part of the old block.
    float *cut = (float *)realloc(x->data, plane_of(x) * sizeof(float));
    if (cut)
        x->data = cut;
    x->complex = 0;
    return 0;
}

int cdiff()
{
    if (stack_empty())
        return 1;
    HF *x = HF_X;
    const int wrap = hf_tiles(x, 0);
    const int xs = x->xsize, ys = x->ysize;
    // The differences are made in X's own block, grown to two planes: the
    // imaginary plane first, from the real plane as it is, then the real
    // plane in place, each row from its end.
    if (!x->complex && grow_to_complex(x))
        return 1;
    const size_t n = plane_of(x);
    float *v = x->data, *dy = x->data + n;
    for (int r = 0; r < ys; r++) {
        const float *row = v + (size_t)r * xs;
        // Above row 0 is the last row when the field tiles, row 0 itself
        // otherwise.
        const float *up = r > 0 ? row - xs : wrap ? v + (size_t)(ys - 1) * xs : row;
        float *oy = dy + (size_t)r * xs;
        for (int c = 0; c < xs; c++)
            oy[c] = row[c] - up[c];
    }
    for (int r = 0; r < ys; r++) {
        float *row = v + (size_t)r * xs;
        const float last = row[xs - 1];
        for (int c = xs - 1; c > 0; c--)
            row[c] = row[c] - row[c - 1];
        row[0] = row[0] - (wrap ? last : row[0]);
    }
    hf_set_name(x, "cdiff");
    hf_minmax();
    return 0;
}

int cint()
{
    HF *x = complex_operand("cint error: input must be complex.\n");
    if (!x)
        return 1;
    const int xs = x->xsize, ys = x->ysize;
    HF s;
    if (hf_new(&s, xs, ys, "cint"))
        return 1;
    const size_t n = plane_of(x);
    const float *gx = x->data, *gy = x->data + n;
    float *o = s.data;
    o[0] = 0.0f;
    for (int c = 1; c < xs; c++)
        o[c] = (float)((double)o[c - 1] + gx[c]);
    // Each sample depends only on its left and upper neighbours, so rows in
    // order give what columns in order would.
    for (int r = 1; r < ys; r++) {
        float *row = o + (size_t)r * xs;
        const float *up = row - xs;
        const float *rx = gx + (size_t)r * xs, *ry = gy + (size_t)r * xs;
        row[0] = (float)((double)up[0] + ry[0]);
        for (int c = 1; c < xs; c++)
            row[c] = (float)(0.5 * ((double)row[c - 1] + rx[c] + up[c] + ry[c]));
    }
    hf_replace_x(&s);
    hf_minmax();
    return 0;
}
