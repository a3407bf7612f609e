// Tile test: the one decision whether neighbour reads wrap or clamp.
#ifndef MOX_ENGINE_TILE_H
#define MOX_ENGINE_TILE_H

#include "engine/hf.h"

int hf_tiles(const HF *hf, int verbose);
int tile_check(int verbose);

#endif
