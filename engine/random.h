// The engine's one uniform random source and the seeding rule every
// randomised generator follows, so that a run can be repeated under "seed".
#ifndef MOX_ENGINE_RANDOM_H
#define MOX_ENGINE_RANDOM_H

#include <ctime>

// Seeds ij in 0..31328 and kl in 0..30081.  Out-of-range seeds are refused
// with a message (returns 1, the generator keeps its state); 0 on success.
int seed_ran1(int ij, int kl);

// Next uniform deviate in [0, 1), a multiple of 2^-24.  A generator that was
// never seeded seeds itself through seed_generators first.
float ran1();

// Both seeds derived from one number with 32-bit wrapping products.
void seed_ran1_single(int s);

// Takes the pending user seed (or the clock), seeds ran1 and leaves the seed
// used in the setting seed.
void seed_generators();

// Approximately normal, mean 0, variance 1, in [-sqrt(12), sqrt(12)).
double gauss_rand();
// Mean of four draws, in [0, 1).
double rand4_mean();
// The next count values of rand4_mean, as count calls would give them.
void rand4_mean_fill(double *out, int count);

// Constants written by every seed_generators (0 before the first one).
extern double rand_range;    // 2^15 - 1
extern double gauss_offset;  // sqrt(12)
extern double gauss_scale;   // 2 sqrt(12) / (4 rand_range)

// 1 once ran1 has been seeded.
extern int ran1_ready;

// The clock behind clock seeding; tests replace it to be deterministic.
extern time_t (*random_clock)();
time_t random_clock_default();

#endif
