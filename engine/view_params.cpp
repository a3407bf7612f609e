// Storage, defaults and camera moves of the view parameters.  Differences
// are rounded to single precision when they are formed, as the moves have
// always been computed; the math library works on them in double.
#include "engine/view_params.h"

#include <cmath>

const View_defaults view_defaults = {
    {0.0, -1.6, -3.2}, {0.0, 0.0, 0.0}, {100.0, -20.0, -100.0},
    40.0f * 256.0f / 360.0f, 0.8};

Vec3 eye, lookat, light;
float fov;
double brightness;

const float zoom_factor = 1.3f;
float hold_steps[3] = {0.02f, 0.03f, 1.01f};
int view_held;

static const double half_turn_quarter = 1.5707963267948966;   // pi / 2

void view_params_reset()
{
    eye = view_defaults.eye;
    lookat = view_defaults.lookat;
    light = view_defaults.light;
    fov = view_defaults.fov;
    brightness = view_defaults.brightness;
}

void view_motion_reset()
{
    hold_steps[0] = 0.02f;
    hold_steps[1] = 0.03f;
    hold_steps[2] = 1.01f;
    view_held = 0;
}

static int inside_vertical(float e) { return e > -half_turn_quarter && e < half_turn_quarter; }

// Turns point p about the vertical through centre c by a; p keeps its
// height.  A horizontal distance of 0 (or NaN) leaves p where it is.
static void turn_about(Vec3 *p, const Vec3 &c, float a)
{
    float dx = (float)(c.x - p->x), dz = (float)(c.z - p->z);
    float r = (float)sqrt((double)dx * dx + (double)dz * dz);
    if (!(r > 0.0f))
        return;
    float t = (float)(atan2((double)dz, (double)dx) + a);
    p->x = c.x - r * cos((double)t);
    p->z = c.z - r * sin((double)t);
}

// Raises p on its circle through the vertical above c by a (stored y is
// negated, so atan2 of the stored difference is the user's elevation).
static void tilt_about(Vec3 *p, const Vec3 &c, float a)
{
    float dx = (float)(c.x - p->x), dy = (float)(c.y - p->y), dz = (float)(c.z - p->z);
    float h = (float)sqrt((double)dx * dx + (double)dz * dz);
    if (h == 0.0f) {
        // Straight above or below: step off the vertical first; the step
        // stays even when the move is then refused.
        p->z = p->z + 0.01;
        dz = (float)(c.z - p->z);
        h = (float)sqrt((double)dx * dx + (double)dz * dz);
    }
    float r = (float)sqrt((double)dx * dx + (double)dy * dy + (double)dz * dz);
    float e = (float)atan2((double)dy, (double)h);
    float ea = e + a;
    if (!inside_vertical(e) || !inside_vertical(ea) || !(h > 0.0f))
        return;
    double k = r * cos((double)ea) / h;
    p->y = c.y - r * sin((double)ea);
    p->x = c.x - k * dx;
    p->z = c.z - k * dz;
}

// p = c - f (c - p): moves p along the line from c.  A result that is not
// finite is not taken.
static void push_from(Vec3 *p, const Vec3 &c, float f)
{
    float dx = (float)(c.x - p->x), dy = (float)(c.y - p->y), dz = (float)(c.z - p->z);
    Vec3 q = {c.x - (double)f * dx, c.y - (double)f * dy, c.z - (double)f * dz};
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
        return;
    *p = q;
}

void eye_azimuth(float a) { turn_about(&eye, lookat, a); }
void eye_altitude(float a) { tilt_about(&eye, lookat, a); }
void eye_zoom(float f) { push_from(&eye, lookat, f); }

// The look-at point moves about the eye: the same moves with the roles
// swapped.  Both azimuth moves turn the line of sight by +a.
void lookat_azimuth(float a) { turn_about(&lookat, eye, a); }
void lookat_altitude(float a) { tilt_about(&lookat, eye, a); }
void lookat_zoom(float f) { push_from(&lookat, eye, f); }

void speed_scale(float f)
{
    float alt = f * hold_steps[0];
    float azi = f * hold_steps[1];
    float zoom = 1.0f + f * (hold_steps[2] - 1.0f);
    if (std::isfinite(alt) && fabsf(alt) < (float)half_turn_quarter)
        hold_steps[0] = alt;
    if (std::isfinite(azi))
        hold_steps[1] = azi;
    if (std::isfinite(zoom) && std::isfinite(1.0f / zoom) && zoom > 0.0f)
        hold_steps[2] = zoom;
}

double square_to_rect(double c, double f) { return f * (c + 1.0) - 1.0; }

// The unit direction of a light position; a zero or broken one gives the
// default light's direction.
static int unit_of(const double v[3], double out[3])
{
    double n = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(n > 0.0) || !std::isfinite(n))
        return 0;
    for (int i = 0; i < 3; i++)
        out[i] = v[i] / n;
    return 1;
}

View_camera_points view_camera_points(int xsize, int ysize, int square_mode)
{
    View_camera_points v;
    v.eye[0] = (float)eye.x, v.eye[1] = (float)eye.y, v.eye[2] = (float)eye.z;
    v.lookat[0] = (float)lookat.x, v.lookat[1] = (float)lookat.y, v.lookat[2] = (float)lookat.z;
    double lp[3] = {light.x, light.y, light.z};
    double dl[3] = {view_defaults.light.x, view_defaults.light.y, view_defaults.light.z};

    if (!square_mode && xsize != ysize && xsize > 0 && ysize > 0) {
        int axis = xsize < ysize ? 0 : 2;
        double f = xsize < ysize ? (double)xsize / ysize : (double)ysize / xsize;
        v.eye[axis] = (float)square_to_rect(v.eye[axis], f);
        v.lookat[axis] = (float)square_to_rect(v.lookat[axis], f);
        lp[axis] = square_to_rect(lp[axis], f);
        dl[axis] = square_to_rect(dl[axis], f);
    }
    if (!unit_of(lp, v.light))
        unit_of(dl, v.light);

    for (int i = 0; i < 3; i++)
        v.front[i] = v.lookat[i] - v.eye[i];
    // A line of sight parallel to the x-y plane would leave the scan
    // direction undecided: tip it by a hundredth.
    if (v.front[2] >= 0.0f && v.front[2] < 0.01f) {
        v.front[2] = 0.01f;
        v.eye[2] += 0.01f;
    } else if (v.front[2] > -0.01f && v.front[2] < 0.0f) {
        v.front[2] = -0.01f;
        v.eye[2] -= 0.01f;
    }
    return v;
}
