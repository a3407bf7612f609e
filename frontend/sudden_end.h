// How the workbench ends when nobody asked it to: a signal, or the loss of
// its display.
#ifndef MOX_FRONTEND_SUDDEN_END_H
#define MOX_FRONTEND_SUDDEN_END_H

// Takes the ending and fault signals and the X connection's I/O error from
// the graphics library; call it after the library has started.
void sudden_end_install();

#endif
