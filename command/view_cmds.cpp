// The view commands: "eye", "lookat" and "light" set a point (typed and
// shown with y up, stored with y negated), "fov" sets or shows the field of
// view, and the six moves turn, tilt and push the camera.  None of them
// redraws; the next "view" or "show" uses the new values.
#include "command/view_cmds.h"

#include <cmath>

#include "command/dispatcher.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "engine/view_params.h"

namespace {

const double degree = 3.14159265358979323846 / 180.0;

// The point as the user sees it, each coordinate rounded to single
// precision; every argument present replaces its coordinate.
void set_point(int n, Token *t, Vec3 *p, int is_eye)
{
    float c[3] = {(float)p->x, (float)-p->y, (float)p->z};
    for (int k = 0; k < 3; k++)
        c[k] = (float)arg_real(n, t, k + 1, c[k]);
    // The eye stays in front of the heightfield's near edge.
    if (is_eye && c[2] >= -1.1f)
        c[2] = -1.1f;
    p->x = c[0];
    p->y = -(double)c[1];
    p->z = c[2];
}

// The step of a move: the typed degrees without their sign, else the
// setting's step.
float move_angle(int n, Token *t, float setting_step)
{
    float deg;
    if (arg_present(n, t, 1) && parse_float(t[1], &deg))
        return (float)(fabsf(deg) * degree);
    return setting_step;
}

}  // namespace

int cmd_eye(int n, Token *t)
{
    set_point(n, t, &eye, 1);
    return 0;
}

int cmd_lookat(int n, Token *t)
{
    if (n > 1)
        set_point(n, t, &lookat, 0);
    return 0;
}

int cmd_light(int n, Token *t)
{
    set_point(n, t, &light, 0);
    return 0;
}

int cmd_fov(int n, Token *t)
{
    float deg;
    if (arg_present(n, t, 1) && parse_float(t[1], &deg))
        fov = deg * 256.0f / 360.0f;
    else
        msg_printf("fov=%f\n", fov * 360.0 / 256.0);
    return 0;
}

int cmd_forward(int, Token *)
{
    eye_zoom(1.0f / zoom_factor);
    return 0;
}

int cmd_back(int, Token *)
{
    eye_zoom(zoom_factor);
    return 0;
}

int cmd_up(int n, Token *t)
{
    eye_altitude(move_angle(n, t, deltaphi));
    return 0;
}

int cmd_down(int n, Token *t)
{
    eye_altitude(-move_angle(n, t, deltaphi));
    return 0;
}

int cmd_right(int n, Token *t)
{
    eye_azimuth(move_angle(n, t, deltatheta));
    return 0;
}

int cmd_left(int n, Token *t)
{
    eye_azimuth(-move_angle(n, t, deltatheta));
    return 0;
}
