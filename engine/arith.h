// Arithmetic operators on X and on X with Y.
#ifndef MOX_ENGINE_ARITH_H
#define MOX_ENGINE_ARITH_H

int normalize(double lo, double hi);
int negate();
int diff(const char *word);
int oneop(const char *word, double value, double value2);
int composit(const char *word, int xoff, int yoff, double value);
int c_composit(const char *word, int xoff, int yoff);

#endif
