// Mixed-radix fast Fourier transform of single-precision data in place,
// for any length, in any number of dimensions; and its use on the complex X.
#ifndef MOX_ENGINE_FFT_H
#define MOX_ENGINE_FFT_H

// The most factors one dimension's length may split into.
enum { FFT_MAX_FACTORS = 11 };

// Transforms the ndim-dimensional array whose first dimension varies
// fastest, given as its real and imaginary parts.  A positive sign computes
// sum x[j] e^(+2 pi i j k / n) along every dimension, a negative sign the
// negative exponent; |sign| is the distance between consecutive elements.
// Scaling s: 0 or 1 none, s > 0 divides by s, -1 <= s < 0 by N, s < -1 by
// sqrt(N).  With ndim 0 (or a first length of 0) the lengths are read up to
// the first 0.  Returns 0, or -1 (reported on stderr) with the data
// unchanged when a length is refused.
int fftnf(int ndim, const int dims[], float *re, float *im, int sign, double scaling);

// One pass along one dimension of length n; span is the product of this
// length and all before it, ntotal the element count of the whole array.
// max_factors and max_perm are the work-array capacities wanted.
int fftradixf(float *re, float *im, int ntotal, int n, int span, int sign, int max_factors,
              int max_perm);

// Releases the work arrays that the transforms keep between calls.
void fftn_free();

// The factor list of a length as the transform splits it; returns the
// number of factors (which may exceed FFT_MAX_FACTORS), writes at most max
// of them, and the count of square factors leading the list.
int fft_factorize(int n, int factors[], int max, int *square_count);

// 1 when a heightfield of this size cannot be transformed (a length with
// more than FFT_MAX_FACTORS factors), after saying so on the message channel
// and stderr; 0 when it can.
int fft_size_refused(int xsize, int ysize);

// The two-dimensional transform of the complex X in place (0/1).
int hf_fft(int sign, double scaling);

#endif
