// Fourier filters: a radial gain (low-pass, high-pass, band-pass,
// band-reject) applied to a spectrum, and the same through the frequency
// domain for an ordinary heightfield.
//
// Every sample is weighted by the gain of its own frequency, whose index
// along an axis of n samples is min(i, n - i); the gain depends on the
// radius alone, so phases stay and the spectrum of real data stays the
// spectrum of real data.  A frequency that is its own mirror (index 0, or
// n / 2 on an even axis, along both axes) is weighted twice, and its
// imaginary part is cleared, except at the zero frequency.
#include "engine/filters.h"

#include <cmath>
#include <cstring>

#include "engine/complex_ops.h"
#include "engine/fft.h"
#include "engine/hf.h"
#include "engine/keywords.h"
#include "engine/msg.h"
#include "engine/operand.h"

namespace {

enum { BAND_PASS = 1, BAND_REJECT = -1, LOW_PASS = 2, HIGH_PASS = -2 };

struct Gain {
    double f0, order, p;
    int type;
};

double gain(const Gain &g, double r)
{
    double v;
    if (g.type == BAND_PASS || g.type == BAND_REJECT)
        v = (1.0 / g.p) / (1.0 / g.p + pow(1.0 - r / g.f0, 2.0));
    else
        v = 1.0 / (pow(r / g.f0, g.order) + 1.0);
    return g.type < 0 ? 1.0 - v : v;
}

inline void weigh(float *re, float *im, size_t k, double g)
{
    re[k] = (float)(re[k] * g);
    im[k] = (float)(im[k] * g);
}

}  // namespace

void fourier_filter(float *re, float *im, int x, int y, double f0, double order, int type)
{
    if (f0 == 0.0)
        f0 = -0.00001;
    Gain g = {f0, order, pow(order * f0, 2.0), type};
    const double big_r = sqrt((double)((long long)x * x / 4) + (double)((long long)y * y / 4));
    for (int j = 0; j <= y / 2; j++) {
        // The rows of frequency index j: j itself and its mirror y - j.
        const int j2 = j == 0 ? 0 : y - j;
        const int rows = j2 == j ? 1 : 2;
        for (int i = 0; i <= x / 2; i++) {
            const int i2 = i == 0 ? 0 : x - i;
            const int cols = i2 == i ? 1 : 2;
            double r = i == 0 && j == 0 ? 0.0 : sqrt((double)i * i + (double)j * j) / big_r;
            double w = gain(g, r);
            const size_t a = (size_t)j * x, b = (size_t)j2 * x;
            if (rows == 1 && cols == 1) {
                weigh(re, im, a + i, w);
                weigh(re, im, a + i, w);
                if (i != 0 || j != 0)
                    im[a + i] = 0.0f;
                continue;
            }
            weigh(re, im, a + i, w);
            if (cols == 2)
                weigh(re, im, a + i2, w);
            if (rows == 2) {
                weigh(re, im, b + i, w);
                if (cols == 2)
                    weigh(re, im, b + i2, w);
            }
        }
    }
}

int h_fourfilt(double f0, double order, const char *word)
{
    HF *x = complex_operand("fourfilt error: matrix must be complex.\n");
    if (!x)
        return 1;
    int type;
    if (word_is(word, "ffbp"))
        type = BAND_PASS;
    else if (word_is(word, "ffbr"))
        type = BAND_REJECT;
    else if (word_is(word, "fflp"))
        type = LOW_PASS;
    else if (word_is(word, "ffhp"))
        type = HIGH_PASS;
    else {
        msg_printf("h_fourfilt: unknown filter type %s\n", word);
        return 1;
    }
    fourier_filter(x->data, x->data + (size_t)x->xsize * x->ysize, x->xsize, x->ysize, f0, order,
                   type);
    hf_minmax();
    return 0;
}

int h_realfilt(double f0, double order, const char *word)
{
    const char *spectral;
    if (word_is(word, "bpf")) {
        spectral = "ffbp";
        if (order == 0.0)
            order = 4.0;
    } else if (word_is(word, "brf")) {
        spectral = "ffbr";
        if (f0 == -1.0)
            f0 = 0.0;
        if (order == 0.0)
            order = 50.0;
    } else if (word_is(word, "lpf")) {
        spectral = "fflp";
    } else if (word_is(word, "hpf")) {
        spectral = "ffhp";
        if (f0 == -1.0)
            f0 = 0.05;
    } else {
        msg_printf("h_realfilt: unknown filter type %s\n", word);
        return 1;
    }
    if (f0 == -1.0)
        f0 = 0.1;
    if (order == 0.0)
        order = 1.0;
    if (stack_empty())
        return 1;
    // A size the transform cannot take is refused while X is untouched.
    if (fft_size_refused(HF_X->xsize, HF_X->ysize))
        return 1;
    if (cswap())
        return 1;
    cswap();
    msg_printf("FFT...");
    if (hf_fft(1, 1.0)) {
        c_to_real();
        return 1;
    }
    msg_printf("filter...");
    h_fourfilt(f0, order, spectral);
    msg_printf("IFFT...");
    int r = hf_fft(-1, -1.0);
    msg_printf("\n");
    c_to_real();
    return r;
}
