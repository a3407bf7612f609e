// The modal dialogs of the workbench: 3D Parameters, Set Variables and the
// orb export's parameters.
#ifndef MOX_FRONTEND_DIALOGS_H
#define MOX_FRONTEND_DIALOGS_H

int view_params_dialog();   // D_O_K
int square_box_selected();  // "Show as Square" is ticked
int set_vars_dialog();      // D_O_K
int orb_params_dialog();    // 0 accepted, -1 cancelled

#endif
