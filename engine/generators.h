// Simple generators, bumps and smoothing.
#ifndef MOX_ENGINE_GENERATORS_H
#define MOX_ENGINE_GENERATORS_H

// Each call returns 0 on success and 1 when it refuses; the first four push their result as a new
// X, the rest change the current X.
int gen_random(int x, int y);
int hf_zero(int x, int y);
int hf_const(int x, int y, double value);
int hf_delta(int x, int y, int px, int py, double value);
int add_gauss(double xpos, double ypos, double width, double height);
int add_ring(double xpos, double ypos, double radius, double width, double height);
int yslope(double frac, double scale, double exponent);
int smooth_hf(double k);
int flattop(double x, double y, double size);

#endif
