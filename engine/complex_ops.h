// Complex heightfields: split, join, convert.
#ifndef MOX_ENGINE_COMPLEX_OPS_H
#define MOX_ENGINE_COMPLEX_OPS_H

int cswap();
int c_join();
int csplit();
int cdiff();
int cint();
int cmag();
int convert(int to_rect);   // 0: to polar form, 1: to rectangular form
// Drops X's imaginary plane (a real X is left alone); the range stays.
int c_to_real();

#endif
