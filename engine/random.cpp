// Marsaglia and Zaman's universal generator (lagged Fibonacci combined with
// an arithmetic sequence, Stat. & Prob. Letters 1990), kept in single
// precision: every quantity is a multiple of 2^-24 below 1, so float
// arithmetic is exact and the sequence depends on the two seeds only.
#include "engine/random.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/msg.h"
#include "engine/settings.h"
#include "engine/vector_loops.h"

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

// Many draws at once.  Every quantity of the generator is a multiple of
// 2^-24 below 1, so it is held here as that multiple, a 24-bit integer code,
// and the float arithmetic of ran1 becomes exact integer arithmetic with the
// same results.  The lags are unrolled into a line: with x(n) the n-th new
// lag value, x(n) = x(n - 97) - x(n - 33) (mod 1), so 33 consecutive values
// never depend on each other and the line is filled a vector at a time.
namespace {

const int32_t code_one = 1 << 24;
const float code_scale = 16777216.0f;

int lag_slot_back(int slot, long long steps)
{
    // Slots run 97, 96, ..., 1, 97, ...
    return (int)(((slot - 1 - steps) % 97 + 97) % 97) + 1;
}

enum { LAGS = 97, CODE_BLOCK = 1024 };

// line[0 .. LAGS-1] holds the last 97 lag values, oldest first; fills
// line[LAGS .. LAGS+n-1] with the next n.
MOX_VECTOR_LOOPS void next_lags(int32_t *line, int n)
{
    for (int k = 0; k < n; k++) {
        int32_t v = line[k] - line[k + 64];
        v += (v >> 31) & code_one;
        line[LAGS + k] = v;
    }
}

// The codes of n draws from their new lag values; c is the arithmetic
// sequence's value before them, the one after them is returned.  The
// sequence steps by -cd modulo cm, so eight steps are one step of -8 cd
// modulo cm, and eight consecutive values are independent of each other.
MOX_VECTOR_LOOPS int32_t block_codes(const int32_t *lags, int n, int32_t c, int32_t cd,
                                     int32_t cm, int32_t *out)
{
    int32_t seq[CODE_BLOCK];
    const int head = n < 8 ? n : 8;
    for (int k = 0; k < head; k++) {
        c -= cd;
        c += (c >> 31) & cm;
        seq[k] = c;
    }
    const int32_t cd8 = (int32_t)((8LL * cd) % cm);
    for (int k = 8; k < n; k++) {
        int32_t v = seq[k - 8] - cd8;
        v += (v >> 31) & cm;
        seq[k] = v;
    }
    for (int k = 0; k < n; k++) {
        int32_t v = lags[k] - seq[k];
        v += (v >> 31) & code_one;
        out[k] = v;
    }
    return seq[n - 1];
}

// The next count deviates of ran1, as count calls would return them, each
// as its integer code (the deviate times 2^24).
void ran1_codes(int32_t *out, int count)
{
    if (!ran1_ready)
        seed_generators();
    int32_t line[LAGS + CODE_BLOCK];
    int slot = ran1_i97;
    for (int k = 0; k < LAGS; k++) {
        line[k] = (int32_t)(ran1_u[slot] * code_scale);
        slot = slot == 1 ? 97 : slot - 1;
    }
    const int32_t cd = (int32_t)(ran1_cd * code_scale), cm = (int32_t)(ran1_cm * code_scale);
    int32_t c = (int32_t)(ran1_c * code_scale);
    for (int done = 0; done < count;) {
        const int n = count - done < CODE_BLOCK ? count - done : CODE_BLOCK;
        next_lags(line, n);
        c = block_codes(line + LAGS, n, c, cd, cm, out + done);
        memmove(line, line + n, LAGS * sizeof(int32_t));
        done += n;
    }
    const int i97 = lag_slot_back(ran1_i97, count);
    slot = i97;
    for (int k = 0; k < LAGS; k++) {
        ran1_u[slot] = (float)line[k] / code_scale;
        slot = slot == 1 ? 97 : slot - 1;
    }
    ran1_i97 = i97;
    ran1_j97 = lag_slot_back(ran1_j97, count);
    ran1_c = (float)c / code_scale;
}

}  // namespace

void rand4_mean_fill(double *out, int count)
{
    int32_t codes[CODE_BLOCK];
    const int per_block = CODE_BLOCK / 4;
    for (int done = 0; done < count;) {
        const int n = count - done < per_block ? count - done : per_block;
        ran1_codes(codes, 4 * n);
        // The four deviates sum exactly, as rand4_mean's do: their mean is
        // the sum of the codes times 2^-26.
        for (int k = 0; k < n; k++) {
            const int32_t *q = codes + 4 * k;
            out[done + k] = (double)(q[0] + q[1] + q[2] + q[3]) * (1.0 / 67108864.0);
        }
        done += n;
    }
}
