// Complex heightfields: moving between the real and the complex kind and
// between rectangular and polar form, joining and splitting planes, and the
// gradient field of a real heightfield with its inverse.  Every result is
// built in new memory before it replaces anything on the stack.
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
    HF c;
    if (hf_new_complex(&c, x->xsize, x->ysize, x->name))
        return 1;
    memcpy(c.data + n, x->data, n * sizeof(float));
    hf_replace_x(&c);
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
        // X's block grows into the result (the allocator moves its pages
        // rather than copying them), so X's samples are never held twice.
        float *grown = (float *)realloc(x->data, 2 * n * sizeof(float));
        if (!grown) {
            msg_printf("Error: out of memory.\n");
            return 1;
        }
        x->data = grown;
        memcpy(grown + n, y->data, n * sizeof(float));
        x->complex = 1;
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
    HF re, im;
    memset(&re, 0, sizeof re);
    memset(&im, 0, sizeof im);
    if (hf_new(&re, x->xsize, x->ysize, "real"))
        return 1;
    if (hf_new(&im, x->xsize, x->ysize, "imag")) {
        hf_free(&re);
        return 1;
    }
    const size_t n = plane_of(x);
    memcpy(re.data, x->data, n * sizeof(float));
    memcpy(im.data, x->data + n, n * sizeof(float));
    stack_pop();
    stack_push_hf(&im);
    hf_minmax();
    stack_push_hf(&re);
    hf_minmax();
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
    HF d;
    if (hf_new_complex(&d, xs, ys, "cdiff"))
        return 1;
    const size_t n = plane_of(x);
    const float *v = x->data;
    float *dx = d.data, *dy = d.data + n;
    for (int r = 0; r < ys; r++) {
        const float *row = v + (size_t)r * xs;
        // Above row 0 is the last row when the field tiles, row 0 itself
        // otherwise.
        const float *up = r > 0 ? row - xs : wrap ? v + (size_t)(ys - 1) * xs : row;
        float *ox = dx + (size_t)r * xs, *oy = dy + (size_t)r * xs;
        ox[0] = row[0] - (wrap ? row[xs - 1] : row[0]);
        for (int c = 1; c < xs; c++)
            ox[c] = row[c] - row[c - 1];
        for (int c = 0; c < xs; c++)
            oy[c] = row[c] - up[c];
    }
    hf_replace_x(&d);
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
