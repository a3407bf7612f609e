// Crater fields of power-law sizes.
#ifndef MOX_ENGINE_CRATERS_H
#define MOX_ENGINE_CRATERS_H

int gen_craters(int count, double depth, double size, double distribution);

#endif
