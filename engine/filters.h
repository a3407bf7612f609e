// Fourier filters.
#ifndef MOX_ENGINE_FILTERS_H
#define MOX_ENGINE_FILTERS_H

// Weights the spectrum (real and imaginary planes of x by y samples) in
// place: type 2 low-pass, -2 high-pass, 1 band-pass, -1 band-reject, with
// the cut-off (or centre) f0 as a fraction of the corner radius.
void fourier_filter(float *re, float *im, int x, int y, double f0, double order, int type);

// The complex X filtered in place; word is the command word as typed.
int h_fourfilt(double f0, double order, const char *word);
// X filtered through the frequency domain; f0 -1 and order 0 stand for
// the filter's own defaults.
int h_realfilt(double f0, double order, const char *word);

#endif
