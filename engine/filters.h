// Fourier filters.
#ifndef MOX_ENGINE_FILTERS_H
#define MOX_ENGINE_FILTERS_H

int h_fourfilt(double f0, double order, const char *word);
int h_realfilt(double f0, double order, const char *word);

#endif
