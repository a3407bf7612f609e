// The view parameters: where the eye is, what it looks at, where the light
// is, the field of view and the brightness of the lit shading; the camera
// moves that turn, tilt and push them; and the mapping of the square the
// user thinks in onto a rectangular heightfield.  The 3-D view, the
// commands, the held view buttons, the parameters dialog and the scene
// export all read and write this one set.
//
// Every point is stored with its y component negated (stored y = -user y):
// the camera takes (0, -1, 0) as its up vector.  Only the commands and the
// dialogs turn y round on the way in and out.
#ifndef MOX_ENGINE_VIEW_PARAMS_H
#define MOX_ENGINE_VIEW_PARAMS_H

struct Vec3 { double x, y, z; };

struct View_defaults { Vec3 eye, lookat, light; float fov; double brightness; };
extern const View_defaults view_defaults;

extern Vec3 eye, lookat, light;
extern float fov;            // in 1/256ths of a full turn
extern double brightness;    // factor of the LIGHT shader

// "back" moves the eye away by this factor, "forward" by its inverse.
extern const float zoom_factor;
// Per-frame steps of the held view buttons: altitude and azimuth in
// radians, then the zoom factor.
extern float hold_steps[3];
extern int view_held;        // 1 while a view button is held

// Eye, look-at point, light, fov and brightness from the defaults (the
// program's start and "Reset View"; the height scale is a setting).
void view_params_reset();
// The held steps and the held flag to their start values (program start).
void view_motion_reset();

// Camera moves on the stored form; angles in radians.  A move that would
// carry the line of sight to or past the vertical is refused silently, and
// a zoom whose result is not finite is skipped.
void eye_azimuth(float a);
void eye_altitude(float a);
void eye_zoom(float f);
void lookat_azimuth(float a);
void lookat_altitude(float a);
void lookat_zoom(float f);

// Scales the held steps (faster 1.5, slower 2/3).  The altitude step stays
// below a quarter turn and every step finite: a scaling that would break
// that leaves the step as it was.
void speed_scale(float f);

// What one drawing of a heightfield needs of the view parameters, mapped
// from the user's square onto the heightfield's drawing range.  In
// rectangular mode (square_mode 0) the shorter axis spans
// [-1, -1 + 2F) with F = shorter / longer, so its components of the eye,
// the look-at point and the light are mapped by c' = F (c + 1) - 1.
struct View_camera_points {
    float eye[3];       // mapped eye (z nudged off the look-at plane, see front)
    float lookat[3];    // mapped look-at point
    float front[3];     // lookat - eye, with |front.z| at least 0.01
    double light[3];    // unit direction of the mapped light
};

double square_to_rect(double c, double f);
View_camera_points view_camera_points(int xsize, int ysize, int square_mode);

#endif
