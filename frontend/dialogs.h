// The modal dialogs of the workbench: 3D Parameters, Set Variables and the
// orb export's parameters.  (The "Show as Square" box is read through
// square_box_selected, view3d.h.)
#ifndef MOX_FRONTEND_DIALOGS_H
#define MOX_FRONTEND_DIALOGS_H

int view_params_dialog();   // D_O_K
int set_vars_dialog();      // D_O_K
int orb_params_dialog();    // 0 accepted, -1 cancelled

#endif
