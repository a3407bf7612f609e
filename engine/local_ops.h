// Local and geometric operators.
#ifndef MOX_ENGINE_LOCAL_OPS_H
#define MOX_ENGINE_LOCAL_OPS_H

int rotate(int angle);
int peak(double fx, double fy);
int translate(double x1, double y1, double x2, double y2);
int trans(int dx, int dy);
int blocken(int flag);
int slope(const char *word, double threshold, int iterations);
int reflect(char axis);

// The samples of a quarter turn of the w x h plane s into d (h x w):
// clockwise, as "rotate 90", or the other way, as "rotate 270".
void turn_quarter(const float *s, float *d, int w, int h, int clockwise);

#endif
