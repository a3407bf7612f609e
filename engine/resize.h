// Resizing and joining.
#ifndef MOX_ENGINE_RESIZE_H
#define MOX_ENGINE_RESIZE_H

// Each returns 0, or 1 with X left unchanged.
int rescale(int x, int y);
int clip(int x0, int y0, int w, int h);
int half();
int h_double(double a, double b);
int join(int horizontal);

#endif
