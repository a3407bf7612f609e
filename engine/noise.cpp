// Gradient noise (Perlin's lattice noise in three dimensions, sampled on
// the plane z = 0) and the generators built on its octaves: the
// heterogeneous multifractal, the ridged multifractal and turbulence.
//
// The lattice tables come from the C library's random() after srandom()
// with the seed the generator was given, and are rebuilt at the start of
// every run, so one seed and one set of arguments give one terrain.  The
// octave weights are computed once per run.
#include "engine/noise.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/speaker.h"
#include "engine/arith.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/random.h"
#include "engine/settings.h"

enum { LATTICE = 256, TABLE = LATTICE + LATTICE + 2 };

int noise_perm[TABLE];
float noise_grad3[TABLE][3];
int noise_rebuild = 1;

namespace {

double *exponent_table;   // w(0) .. w(N) of the current run, else null

float draw()
{
    return (float)((random() % 512) - 256) / 256.0f;
}

void noise_setup()
{
    for (int i = 0; i < LATTICE; i++) {
        noise_perm[i] = i;
        // The draws of a one- and a two-dimensional table that nothing
        // reads; they keep the sequence that a seed gives.
        for (int k = 0; k < 3; k++)
            draw();
        float g0, g1, g2, len;
        // A zero vector has no direction: draw it again.
        do {
            g0 = draw();
            g1 = draw();
            g2 = draw();
            len = sqrtf(g0 * g0 + g1 * g1 + g2 * g2);
        } while (len == 0.0f);
        noise_grad3[i][0] = g0 / len;
        noise_grad3[i][1] = g1 / len;
        noise_grad3[i][2] = g2 / len;
    }
    for (int i = LATTICE - 1; i > 0; i--) {
        int j = (int)(random() % LATTICE);
        int t = noise_perm[i];
        noise_perm[i] = noise_perm[j];
        noise_perm[j] = t;
    }
    for (int i = 0; i < LATTICE + 2; i++) {
        noise_perm[LATTICE + i] = noise_perm[i];
        for (int k = 0; k < 3; k++)
            noise_grad3[LATTICE + i][k] = noise_grad3[i][k];
    }
}

typedef Noise_point Point;

// The lattice cell of one coordinate: the cell index modulo 256 (taken on
// the whole value, so no coordinate overflows an integer) and the offsets
// from the cell's two corners.
inline void lattice(float v, int &b0, int &b1, float &r0, float &r1)
{
    double t = (double)v + 4096.0;
    double whole = trunc(t);
    double m = fmod(whole, 256.0);
    if (m < 0.0)
        m += 256.0;
    b0 = to_int_trunc(m) & (LATTICE - 1);
    b1 = (b0 + 1) & (LATTICE - 1);
    r0 = (float)(t - whole);
    r1 = (float)((t - whole) - 1.0);
}

inline float s_curve(float t) { return t * t * (3.0f - 2.0f * t); }
inline float lerp(float t, float a, float b) { return a + t * (b - a); }
inline float grad(int k, float a, float b, float c)
{
    const float *g = noise_grad3[k];
    return a * g[0] + b * g[1] + c * g[2];
}

}  // namespace

float noise3(const Point &p)
{
    if (noise_rebuild) {
        noise_rebuild = 0;
        noise_setup();
    }
    int bx0, bx1, by0, by1, bz0, bz1;
    float rx0, rx1, ry0, ry1, rz0, rz1;
    lattice(p.x, bx0, bx1, rx0, rx1);
    lattice(p.y, by0, by1, ry0, ry1);
    lattice(p.z, bz0, bz1, rz0, rz1);
    const int *P = noise_perm;
    int i = P[bx0], j = P[bx1];
    int b00 = P[i + by0], b10 = P[j + by0], b01 = P[i + by1], b11 = P[j + by1];
    float sx = s_curve(rx0), sy = s_curve(ry0), sz = s_curve(rz0);

    float u = grad(b00 + bz0, rx0, ry0, rz0), v = grad(b10 + bz0, rx1, ry0, rz0);
    float a = lerp(sx, u, v);
    u = grad(b01 + bz0, rx0, ry1, rz0);
    v = grad(b11 + bz0, rx1, ry1, rz0);
    float b = lerp(sx, u, v);
    float c = lerp(sy, a, b);

    u = grad(b00 + bz1, rx0, ry0, rz1);
    v = grad(b10 + bz1, rx1, ry0, rz1);
    a = lerp(sx, u, v);
    u = grad(b01 + bz1, rx0, ry1, rz1);
    v = grad(b11 + bz1, rx1, ry1, rz1);
    b = lerp(sx, u, v);
    float d = lerp(sy, a, b);
    return lerp(sz, c, d);
}

namespace {

inline void scale_point(Point &p, double f)
{
    p.x = (float)(p.x * f);
    p.y = (float)(p.y * f);
    p.z = (float)(p.z * f);
}

// The octave weights w(n) = f(n)^-H with f(n) = lacunarity^n, n = 0 ..
// max(1, ceil(octaves)).  Null when they cannot be held.
double *weights(double h, double lacunarity, double octaves)
{
    double top = ceil(octaves);
    if (!(top >= 1.0))
        top = 1.0;
    if (top > 1e12)   // beyond any memory: refused like a failed allocation
        return nullptr;
    size_t n = (size_t)to_ll_trunc(top) + 1;
    double *w = (double *)malloc(n * sizeof(double));
    if (!w)
        return nullptr;
    long double f = 1.0L;
    for (size_t k = 0; k < n; k++) {
        w[k] = pow((double)f, -h);
        f *= lacunarity;
    }
    return w;
}

double hmf_value(Point &p, double lacunarity, double octaves, double offset, double valexp)
{
    const double *w = exponent_table;
    double value = noise3(p) + offset;
    scale_point(p, lacunarity);
    const int times = valexp < 1.0 ? 0 : to_int_trunc(valexp);
    long long i = 1;
    for (; i < octaves; i++) {
        double incr = (noise3(p) + offset) * w[i];
        for (int k = 0; k < times; k++)
            incr *= value;
        scale_point(p, lacunarity);
        value += incr;
    }
    double rem = octaves - trunc(octaves);
    if (rem != 0.0) {
        double incr = (noise3(p) + offset) * w[i];
        value += rem * incr * value;
    }
    return value;
}

double rmf_value(Point &p, double lacunarity, double octaves, double offset, double gain)
{
    const double *w = exponent_table;
    double signal = offset - fabs((double)noise3(p));
    signal *= signal;
    double result = signal;
    for (long long i = 1; i < octaves; i++) {
        scale_point(p, lacunarity);
        double weight = signal * gain;
        if (weight > 1.0)
            weight = 1.0;
        if (weight < 0.0)
            weight = 0.0;
        signal = offset - fabs((double)noise3(p));
        signal *= signal * weight;
        result += signal * w[i];
    }
    return result;
}

double turbulence_value(const Point &p, double lofreq, double hifreq)
{
    Point q = {(float)(p.x + 123.456), p.y, p.z};
    double t = 0.0;
    for (double f = lofreq; f < hifreq; f *= 2.0) {
        t += fabs((double)noise3(q)) / f;
        scale_point(q, 2.0);
    }
    return t - 0.3;
}

enum Kind { HMF, RMF, TURBULENCE };

struct Params {
    Kind kind;
    double h, lacunarity, octaves, offset, gain, scale, valexp, lofreq, hifreq;
    int flag;
};

int generate(int n, const Params &a)
{
    seed_generators();
    srandom((unsigned)seed);
    if (a.kind != TURBULENCE) {
        exponent_table = weights(a.h, a.lacunarity, a.octaves);
        if (!exponent_table) {
            msg_printf("Error: out of memory.\n");
            return 1;
        }
    }
    HF hf;
    if (hf_new(&hf, n, n, "")) {
        free(exponent_table);
        exponent_table = nullptr;
        return 1;
    }
    HF *x = &hf;

    double lo = 9e99, hi = -9e99;
    int bad = 0, finite = 0;
    for (int i = 0; i < n; i++) {
        double fy = (double)i / n;
        if (a.kind == HMF)
            fy = (float)fy;
        float *row = x->data + (size_t)i * n;
        for (int j = 0; j < n; j++) {
            Point p = {(float)((double)j / n * a.scale), (float)(a.scale * fy), 0.0f};
            double v;
            if (a.kind == HMF)
                v = hmf_value(p, a.lacunarity, a.octaves, a.offset, a.valexp);
            else if (a.kind == RMF)
                v = rmf_value(p, a.lacunarity, a.octaves, a.offset, a.gain);
            else
                v = turbulence_value(p, a.lofreq, a.hifreq);
            float s = (float)v;
            if (a.kind == HMF && !std::isfinite(s)) {
                s = 0.0f;
                bad = 1;
            }
            row[j] = s;
            finite |= std::isfinite(s);
            if (s < lo)
                lo = s;
            if (s > hi)
                hi = s;
        }
    }
    noise_rebuild = 1;
    free(exponent_table);
    exponent_table = nullptr;
    // Arguments that overflow every sample (a vanishing low frequency, a
    // huge scale) give nothing to show or normalise.
    if (!finite) {
        hf_free(&hf);
        msg_printf("%s error: these arguments give no finite sample.\n",
                   a.kind == RMF ? (a.flag ? "rmf2" : "rmf1") : "turbulence");
        return 1;
    }
    stack_push_hf(&hf);
    x = HF_X;

    x->min = (float)lo;
    x->max = (float)hi;
    if (a.kind == HMF)
        hf_set_name(x, bad ? "badhmf" : "hmf");
    else if (a.kind == RMF)
        hf_set_name(x, a.flag ? "rmf2" : "rmf1");
    else
        hf_set_name(x, "turbulence");
    normalize(0.0, 1.0);
    if (bad) {
        speaker_beep();
        msg_printf("HF contains 'infinite' values\n");
    }
    return 0;
}

}  // namespace

int gen_hmf(int size, double h, double lacunarity, double octaves, double offset, double scale,
            double valexp)
{
    Params a = {HMF, h, lacunarity, octaves, offset, 0.0, scale, valexp, 0.0, 0.0, 0};
    return generate(size, a);
}

int gen_rmf(int size, double h, double lacunarity, double octaves, double offset, double gain,
            double scale, int flag)
{
    Params a = {RMF, h, lacunarity, octaves, offset, gain, scale, 0.0, 0.0, 0.0, flag};
    return generate(size, a);
}

int gen_turbulence(int size, double lofreq, double hifreq, double scale)
{
    Params a = {TURBULENCE, 0.0, 1.0, 0.0, 0.0, 0.0, scale, 0.0, lofreq, hifreq, 0};
    return generate(size, a);
}
