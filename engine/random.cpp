// Marsaglia and Zaman's universal generator (lagged Fibonacci combined with
// an arithmetic sequence, Stat. & Prob. Letters 1990), kept in single
// precision: every quantity is a multiple of 2^-24 below 1, so float
// arithmetic is exact and the sequence depends on the two seeds only.
#include "engine/random.h"

#include <cmath>
#include <cstdint>

#include "engine/msg.h"
#include "engine/settings.h"

double rand_range;
double gauss_offset;
double gauss_scale;
int ran1_ready;

static float ran1_u[98];  // lags 1..97; slot 0 unused
static float ran1_c, ran1_cd, ran1_cm;
static int ran1_i97, ran1_j97;

time_t random_clock_default() { return time(nullptr); }
time_t (*random_clock)() = random_clock_default;

int seed_ran1(int ij, int kl)
{
    if (ij < 0 || ij > 31328 || kl < 0 || kl > 30081) {
        msg_printf("The first random number seed must have a value between 0 and 31328.\n");
        msg_printf("The second seed must have a value between 0 and 30081.\n");
        return 1;
    }
    int i = (ij / 177) % 177 + 2;
    int j = (ij % 177) + 2;
    int k = (kl / 169) % 178 + 1;
    int l = kl % 169;
    for (int n = 1; n <= 97; n++) {
        float s = 0.0f, t = 0.5f;
        for (int b = 0; b < 24; b++) {
            int m = (((i * j) % 179) * k) % 179;
            i = j;
            j = k;
            k = m;
            l = (53 * l + 1) % 169;
            if ((l * m) % 64 >= 32)
                s = s + t;
            t = t * 0.5f;
        }
        ran1_u[n] = s;
    }
    ran1_c = 362436.0f / 16777216.0f;
    ran1_cd = 7654321.0f / 16777216.0f;
    ran1_cm = 16777213.0f / 16777216.0f;
    ran1_i97 = 97;
    ran1_j97 = 33;
    ran1_ready = 1;
    return 0;
}

float ran1()
{
    if (!ran1_ready)
        seed_generators();
    // The wrap-arounds are added as 0 or 1 rather than branched on: the
    // signs are random, so a branch would miss half the time.  No quantity
    // here is ever -0, so adding 0 changes nothing.
    float uni = ran1_u[ran1_i97] - ran1_u[ran1_j97];
    uni += (float)(uni < 0.0f);
    ran1_u[ran1_i97] = uni;
    if (--ran1_i97 == 0)
        ran1_i97 = 97;
    if (--ran1_j97 == 0)
        ran1_j97 = 97;
    float c = ran1_c - ran1_cd;
    c += (c < 0.0f) ? ran1_cm : 0.0f;
    ran1_c = c;
    uni -= c;
    uni += (float)(uni < 0.0f);
    return uni;
}

void seed_ran1_single(int s)
{
    // Products wrap in 32 bits; the absolute value is taken unsigned so
    // that -2^31 counts as 2^31 and both seeds stay in range.
    int32_t a = (int32_t)((uint32_t)97u * (uint32_t)s);
    int32_t b = (int32_t)((uint32_t)33u * (uint32_t)s);
    uint32_t ua = a < 0 ? 0u - (uint32_t)a : (uint32_t)a;
    uint32_t ub = b < 0 ? 0u - (uint32_t)b : (uint32_t)b;
    seed_ran1((int)(ua % 31329u), (int)(ub % 30082u));
}

void seed_generators()
{
    rand_range = pow(2.0, 15.0) - 1.0;
    gauss_offset = sqrt(12.0);
    gauss_scale = (gauss_offset + gauss_offset) / (rand_range * 4.0);
    if (seed_from_clock) {
        // time_t reduced to 32 bits as the signed division expects.
        int32_t t = (int32_t)(uint32_t)(uint64_t)random_clock();
        seed = (int)((t ^ 0xF37C) % 1000000);
    }
    seed_ran1_single(seed);
    seed_from_clock = 1;
}

double gauss_rand()
{
    // Each product rounds to float.  Four such floats (multiples of 2^-33
    // below 2^15) sum exactly in double, so only the scaling needs the
    // extended precision before the one rounding to double.
    double sum = 0.0;
    for (int n = 0; n < 4; n++) {
        float p = ran1() * 32767.0f;
        sum += p;
    }
    return (double)((long double)sum * (long double)gauss_scale - (long double)gauss_offset);
}

double rand4_mean()
{
    // Four multiples of 2^-24 below 1 sum exactly in double.
    double sum = ran1();
    sum += ran1();
    sum += ran1();
    sum += ran1();
    return sum * 0.25;
}
