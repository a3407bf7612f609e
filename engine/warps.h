// Warps, edge taper, sampling and selective smoothing.
#ifndef MOX_ENGINE_WARPS_H
#define MOX_ENGINE_WARPS_H

#include "engine/hooks.h"

int zedge(double x, double power);
int nsmooth(int n, double lo, double hi);
int twist_bloom(int which, double cx, double cy, double amount);
int cwarp(double amount);
int sample(int count, Token *tokens);

#endif
