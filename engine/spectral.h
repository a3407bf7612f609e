// Spectral synthesis of fractal terrains.
#ifndef MOX_ENGINE_SPECTRAL_H
#define MOX_ENGINE_SPECTRAL_H

int gen_fsynth(int size, double d);
int spectral_fill(int x, int y, double h);

#endif
