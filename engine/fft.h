// Mixed-radix fast Fourier transform of the complex X.
#ifndef MOX_ENGINE_FFT_H
#define MOX_ENGINE_FFT_H

int hf_fft(int sign, int scaling);

#endif
