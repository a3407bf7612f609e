// The 2-D views of the workbench: the palettes and the water slider, the
// grey-level picture of "show" with its markers, the histogram picture and
// the point picking on the HF view area.
#ifndef MOX_FRONTEND_SHOW2D_H
#define MOX_FRONTEND_SHOW2D_H

// Installs the palette hooks and sets the grey palette with its water
// level, slider and labels (the start of the workbench).
void palettes_start();

#endif
