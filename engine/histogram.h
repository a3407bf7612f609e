// Histogram equalisation, shift and the histogram picture.
#ifndef MOX_ENGINE_HISTOGRAM_H
#define MOX_ENGINE_HISTOGRAM_H

#include "engine/hooks.h"

int equalize(double amount);
int hshift(double target);
int show_histogram(Token *tokens, int count);

#endif
