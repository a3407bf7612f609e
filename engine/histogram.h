// Histogram equalisation, shift and the histogram picture.
#ifndef MOX_ENGINE_HISTOGRAM_H
#define MOX_ENGINE_HISTOGRAM_H

#include "engine/hooks.h"

// Counts X's real plane into bins over its stored range; on success the
// caller owns *counts (free).
int hh_hist(int bins, int **counts);
int equalize(double amount);
int hshift(double target);
int show_histogram(Token *tokens, int count);

#endif
