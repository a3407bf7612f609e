// Crater fields of power-law sizes.
#ifndef MOX_ENGINE_CRATERS_H
#define MOX_ENGINE_CRATERS_H

int gen_craters(int count, double depth, double size, double distribution);

// The craters themselves, on the samples p of an xsize x ysize plane, with
// q a scratch plane of the same size that receives p's samples first.
int crater(float *p, float *q, int xsize, int ysize, int count, int wrap, double depth,
           double size, double distribution);
// Height profile at t = (distance / radius)^2, and the share of the old
// surface that stays there.
double crater_profile(double t);
double crater_blend(double t);

#endif
