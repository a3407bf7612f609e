// Spectral synthesis: a random complex spectrum whose magnitude falls off
// as a power of the frequency, and the fractal terrain that its inverse
// transform gives.  Each value is stored at a position and at its point
// reflection through the array's centre (the same value, not its
// conjugate), so the transformed field is complex and the terrain is its
// real part.
#include "engine/spectral.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/arith.h"
#include "engine/complex_ops.h"
#include "engine/fft.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/random.h"

namespace {

struct Spectrum {
    float *re, *im;
    int xs, ys;
    double exponent;   // -(h + 1) / 2
};

struct Draw {
    float re, im;
};

// One random value for the frequency indices (r, c): a uniform phase and
// a Gaussian amplitude scaled by the radius to the exponent.
Draw draw(const Spectrum &sp, int r, int c)
{
    double phase = 2.0 * M_PI * (double)ran1() * 32767.0 / rand_range;
    double amp = 0.0;
    if (r != 0 || c != 0)
        amp = pow((double)r * r + (double)c * c, sp.exponent) * gauss_rand();
    Draw d = {(float)(amp * cos(phase)), (float)(amp * sin(phase))};
    return d;
}

inline void put(const Spectrum &sp, int row, int col, Draw d)
{
    size_t k = (size_t)row * sp.xs + col;
    sp.re[k] = d.re;
    sp.im[k] = d.im;
}

}  // namespace

int spectral_fill(int x, int y, double h)
{
    HF hf;
    if (hf_new_complex(&hf, x, y, "1/fnoise"))
        return 1;
    const int lim = (x - 1) / 2 < (y - 1) / 2 ? (x - 1) / 2 : (y - 1) / 2;
    seed_generators();

    const float hs = (float)h;
    Spectrum sp = {hf.data, hf.data + (size_t)x * y, x, y, -((double)hs + 1.0) * 0.5};
    // The order of draws fixes the terrain a seed gives; where two stores
    // meet the later one stands.
    for (int s = 0; s <= lim; s++) {
        for (int c = 0; c <= s; c++) {
            Draw d = draw(sp, s, c);
            put(sp, s, c, d);
            if (s != 0 || c != 0)
                put(sp, y - 1 - s, x - 1 - c, d);
            d = draw(sp, c, s);
            put(sp, c, s, d);
            if (s != 0 || c != 0)
                put(sp, y - 1 - c, x - 1 - s, d);
        }
        for (int c = 0; c <= s; c++) {
            Draw d = draw(sp, s, c);
            put(sp, y - 1 - s, c, d);
            put(sp, s, x - 1 - c, d);
            d = draw(sp, c, s);
            put(sp, y - 1 - c, s, d);
            put(sp, c, x - 1 - s, d);
        }
    }
    sp.im[x / 2] = 0.0f;
    sp.im[(size_t)(y / 2) * x] = 0.0f;
    sp.im[(size_t)(y / 2) * x + x / 2] = 0.0f;

    stack_push_hf(&hf);
    hf_minmax();
    return 0;
}

int gen_fsynth(int size, double d)
{
    const float dim = (float)d;
    if (size <= 2) {
        msg_printf("Fsynth error: minimum array size is 3.\n");
        return 1;
    }
    if (dim < 0.0f || dim > 4.0f) {
        msg_printf("Fsynth error: dimension must be in range of [0..4]\n");
        return 1;
    }
    // A size the transform cannot take is refused before the spectrum is
    // pushed, so the stack stays as it was.
    if (fft_size_refused(size, size))
        return 1;
    msg_printf("filling array...");
    if (spectral_fill(size, size, 3.0f - dim))
        return 1;
    msg_printf("taking IFFT...");
    if (hf_fft(-1, 1.0)) {
        msg_printf("\n");
        stack_pop();
        return 1;
    }
    msg_printf(".\n");
    c_to_real();
    normalize(0.0, 1.0);
    char name[32];
    snprintf(name, sizeof name, "fy%1.2f", (double)dim);
    hf_set_name(HF_X, name);
    return 0;
}
