// Gradient noise and multifractal generators.
#ifndef MOX_ENGINE_NOISE_H
#define MOX_ENGINE_NOISE_H

int gen_hmf(int size, double h, double lacunarity, double octaves, double offset,
            double scale, double valexp);
int gen_rmf(int size, double h, double lacunarity, double octaves, double offset,
            double gain, double scale, int flag);
int gen_turbulence(int size, double lofreq, double hifreq, double scale);

#endif
