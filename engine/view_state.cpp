// Storage and start values of the shared view state.
#include "engine/view_state.h"

int view_kind;
int hf_changed;
int square_mode;
float show_zoom = 1.0f;
int full_screen;
BITMAP *view_target;
int show_w = 600, show_h = 600;
View_marker l_marker, e_marker;

void view_state_reset(int w, int h)
{
    view_kind = VIEW_NOTHING;
    hf_changed = 1;   // nothing drawn yet is current
    square_mode = 0;
    show_zoom = 1.0f;
    full_screen = 0;
    show_w = w;
    show_h = h;
    // The markers' save-unders belong to the front end, which made them;
    // only their positions start again.
    l_marker.x = l_marker.y = 0;
    e_marker.x = e_marker.y = 0;
}
