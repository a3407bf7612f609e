// Gradient noise and multifractal generators.
#ifndef MOX_ENGINE_NOISE_H
#define MOX_ENGINE_NOISE_H

// A sample point of the noise.
struct Noise_point {
    float x, y, z;
};

// The lattice tables: a permutation of 0..255 and unit gradients, each
// followed by a copy of its first 258 entries.  While noise_rebuild is set
// the next noise3 rebuilds them from random() and clears it.
extern int noise_perm[514];
extern float noise_grad3[514][3];
extern int noise_rebuild;

// Gradient noise, about -1..1, 0 at every point with integer coordinates.
float noise3(const Noise_point &p);

int gen_hmf(int size, double h, double lacunarity, double octaves, double offset,
            double scale, double valexp);
int gen_rmf(int size, double h, double lacunarity, double octaves, double offset,
            double gain, double scale, int flag);
int gen_turbulence(int size, double lofreq, double hifreq, double scale);

#endif
