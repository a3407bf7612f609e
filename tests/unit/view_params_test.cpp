// The view parameters and the camera moves on their stored form (y
// negated), through the commands the user types and the held-button steps.
#include <gtest/gtest.h>

#include <cmath>

#include "command/executor.h"
#include "engine/settings.h"
#include "engine/view_params.h"

namespace {

const double deg = 3.14159265358979323846 / 180.0;

struct ViewParams : ::testing::Test {
    void SetUp() override { settings_defaults(); }
    static int run(const char *line) { return exec_text(line); }
    // The user's elevation of the eye above the look-at point, in degrees.
    static double elevation()
    {
        double dx = lookat.x - eye.x, dy = lookat.y - eye.y, dz = lookat.z - eye.z;
        return atan2(dy, sqrt(dx * dx + dz * dz)) / deg;
    }
    static double distance()
    {
        double dx = lookat.x - eye.x, dy = lookat.y - eye.y, dz = lookat.z - eye.z;
        return sqrt(dx * dx + dy * dy + dz * dz);
    }
};

TEST_F(ViewParams, UpFourTimesThenRefused)
{
    double r0 = distance();
    EXPECT_NEAR(elevation(), 26.565051, 1e-5);
    for (int k = 1; k <= 4; k++) {
        ASSERT_EQ(run("up"), 0);
        EXPECT_NEAR(elevation(), 26.565051 + 15 * k, 1e-4) << k;
        EXPECT_NEAR(distance(), r0, 1e-5);
    }
    Vec3 before = eye;
    ASSERT_EQ(run("up"), 0);
    EXPECT_EQ(eye.x, before.x);
    EXPECT_EQ(eye.y, before.y);
    EXPECT_EQ(eye.z, before.z);
    // The eye stays on its side of the look-at point.
    EXPECT_LT(eye.z, 0.0);
}

TEST_F(ViewParams, DownSevenTimesThenRefused)
{
    for (int k = 1; k <= 7; k++) {
        ASSERT_EQ(run("down"), 0);
        EXPECT_NEAR(elevation(), 26.565051 - 15 * k, 1e-4) << k;
    }
    EXPECT_NEAR(elevation(), -78.434949, 1e-4);
    Vec3 before = eye;
    run("down");
    EXPECT_EQ(eye.y, before.y);
    EXPECT_EQ(eye.z, before.z);
}

TEST_F(ViewParams, TypedAnglesDropTheirSign)
{
    run("up -10");
    double e1 = elevation();
    settings_defaults();
    run("up 10");
    EXPECT_DOUBLE_EQ(elevation(), e1);
    EXPECT_NEAR(e1, 36.565051, 1e-4);
    // A word that is no number takes the setting's step.
    settings_defaults();
    run("up x");
    EXPECT_NEAR(elevation(), 41.565051, 1e-4);
}

TEST_F(ViewParams, QuarterTurns)
{
    // The default eye at (0, -1.6, -3.2) looks along +z; "right 90" carries
    // it to +x, "left 90" to -x, the height kept.
    run("right 90");
    EXPECT_NEAR(eye.x, 3.2, 1e-6);
    EXPECT_NEAR(eye.z, 0.0, 1e-6);
    EXPECT_EQ(eye.y, -1.6);
    run("left 180");
    EXPECT_NEAR(eye.x, -3.2, 1e-6);
    EXPECT_NEAR(eye.z, 0.0, 1e-6);
    // Default steps: 30 degrees.
    settings_defaults();
    run("right");
    EXPECT_NEAR(atan2(lookat.z - eye.z, lookat.x - eye.x) / deg, 120.0, 1e-4);
}

TEST_F(ViewParams, BackThenForwardReturns)
{
    run("eye 0.5 2 -4; lookat 0.2 0.1 0.3");
    Vec3 e0 = eye;
    double dir0[3] = {lookat.x - eye.x, lookat.y - eye.y, lookat.z - eye.z};
    run("back");
    EXPECT_NEAR(distance(), 1.3 * sqrt(dir0[0] * dir0[0] + dir0[1] * dir0[1] + dir0[2] * dir0[2]),
                1e-5);
    double dir1[3] = {lookat.x - eye.x, lookat.y - eye.y, lookat.z - eye.z};
    // Same direction: the cross product vanishes.
    EXPECT_NEAR(dir0[1] * dir1[2] - dir0[2] * dir1[1], 0.0, 1e-5);
    EXPECT_NEAR(dir0[0] * dir1[2] - dir0[2] * dir1[0], 0.0, 1e-5);
    run("forward");
    EXPECT_NEAR(eye.x, e0.x, 1e-5);
    EXPECT_NEAR(eye.y, e0.y, 1e-5);
    EXPECT_NEAR(eye.z, e0.z, 1e-5);
}

TEST_F(ViewParams, StraightAboveNudge)
{
    run("eye 0 2 -1.1");
    eye.z = 0.0;   // straight above the look-at point (the command keeps z below -1.1)
    run("up");
    EXPECT_EQ(eye.x, 0.0);
    EXPECT_EQ(eye.y, -2.0);
    EXPECT_DOUBLE_EQ(eye.z, 0.01);
    eye.z = 0.0;
    run("right");
    EXPECT_EQ(eye.x, 0.0);
    EXPECT_EQ(eye.z, 0.0);
    run("down");
    // Nudged, then lowered by 15 degrees from just below the vertical.
    EXPECT_NEAR(elevation(), 90.0 - 0.286478 - 15.0, 1e-3);
    EXPECT_GT(eye.z, 0.01);
}

TEST_F(ViewParams, PointCommandsStoreYNegated)
{
    run("eye 1 2 0");
    EXPECT_EQ(eye.x, 1.0);
    EXPECT_EQ(eye.y, -2.0);
    EXPECT_DOUBLE_EQ(eye.z, (double)-1.1f);
    run("eye , , -5");
    EXPECT_EQ(eye.z, -5.0);
    EXPECT_EQ(eye.y, -2.0);
    run("eye 3");
    EXPECT_EQ(eye.x, 3.0);
    EXPECT_EQ(eye.z, -5.0);
    run("light 1 2 3");
    EXPECT_EQ(light.x, 1.0);
    EXPECT_EQ(light.y, -2.0);
    EXPECT_EQ(light.z, 3.0);
    lookat.x = 0.123456789;
    run("lookat");
    EXPECT_EQ(lookat.x, 0.123456789);
    run("lookat , 1");
    EXPECT_EQ(lookat.x, (double)0.123456789f);
    EXPECT_EQ(lookat.y, -1.0);
    run("fov 40");
    EXPECT_FLOAT_EQ(fov, 28.444445f);
}

TEST_F(ViewParams, HeldMoves)
{
    // Look-at point pushed away from the eye by the held factor.
    lookat_zoom(hold_steps[2]);
    EXPECT_NEAR(distance(), sqrt(1.6 * 1.6 + 3.2 * 3.2) * 1.01, 1e-5);
    // Turning the look-at point about the eye turns the line of sight the
    // same way as turning the eye about the look-at point.
    settings_defaults();
    lookat_azimuth(0.5f);
    double t1 = atan2(lookat.z - eye.z, lookat.x - eye.x);
    settings_defaults();
    eye_azimuth(0.5f);
    double t2 = atan2(lookat.z - eye.z, lookat.x - eye.x);
    EXPECT_NEAR(t1, t2, 1e-6);
    // Looking up raises the look-at point (its stored y falls).
    settings_defaults();
    lookat_altitude(0.3f);
    EXPECT_LT(lookat.y, 0.0);
    // A zoom that would overflow is skipped.
    settings_defaults();
    eye_zoom(3e38f);
    eye_zoom(3e38f);
    EXPECT_TRUE(std::isfinite(eye.z));
}

TEST_F(ViewParams, SpeedScale)
{
    speed_scale(1.5f);
    EXPECT_FLOAT_EQ(hold_steps[0], 0.03f);
    EXPECT_FLOAT_EQ(hold_steps[1], 0.045f);
    EXPECT_FLOAT_EQ(hold_steps[2], 1.015f);
    speed_scale(0.6666667f);
    EXPECT_NEAR(hold_steps[0], 0.02f, 1e-7);
    EXPECT_NEAR(hold_steps[1], 0.03f, 1e-7);
    EXPECT_NEAR(hold_steps[2], 1.01f, 1e-6);
    for (int i = 0; i < 1000; i++)
        speed_scale(1.5f);
    EXPECT_LT(hold_steps[0], 1.5707963f);
    EXPECT_TRUE(std::isfinite(hold_steps[1]));
    EXPECT_TRUE(std::isfinite(hold_steps[2]));
    EXPECT_GT(hold_steps[2], 1.0f);
    view_motion_reset();
    EXPECT_FLOAT_EQ(hold_steps[2], 1.01f);
}

TEST_F(ViewParams, CameraPointsOfRectangles)
{
    // 200 x 100 in rectangular mode: z is the shorter axis, F = 0.5.
    View_camera_points v = view_camera_points(200, 100, 0);
    EXPECT_FLOAT_EQ(v.eye[2], -2.1f);
    EXPECT_FLOAT_EQ(v.eye[0], 0.0f);
    EXPECT_FLOAT_EQ(v.lookat[2], -0.5f);
    EXPECT_FLOAT_EQ(v.front[2], 1.6f);
    // The light position is mapped, then made a unit vector.
    double lz = 0.5 * (-100.0 + 1.0) - 1.0;
    double n = sqrt(100.0 * 100.0 + 20.0 * 20.0 + lz * lz);
    EXPECT_NEAR(v.light[0], 100.0 / n, 1e-12);
    EXPECT_NEAR(v.light[2], lz / n, 1e-12);
    // 100 x 200: x is the shorter axis; square mode maps nothing.
    v = view_camera_points(100, 200, 0);
    EXPECT_FLOAT_EQ(v.eye[0], -0.5f);
    EXPECT_FLOAT_EQ(v.eye[2], -3.2f);
    v = view_camera_points(200, 100, 1);
    EXPECT_FLOAT_EQ(v.eye[2], -3.2f);
    double n0 = sqrt(100.0 * 100.0 + 20.0 * 20.0 + 100.0 * 100.0);
    EXPECT_NEAR(v.light[1], -20.0 / n0, 1e-12);
    // A zero light takes the default light's direction, never NaN.
    light = Vec3{0.0, 0.0, 0.0};
    v = view_camera_points(64, 64, 0);
    EXPECT_NEAR(v.light[0], 100.0 / n0, 1e-12);
    light = Vec3{NAN, 0.0, 1.0};
    v = view_camera_points(64, 64, 0);
    EXPECT_NEAR(v.light[2], -100.0 / n0, 1e-12);
}

TEST_F(ViewParams, LineOfSightTippedOffLevel)
{
    lookat = Vec3{0.0, 0.0, 0.0};
    eye = Vec3{-3.0, -1.0, 0.0};
    View_camera_points v = view_camera_points(64, 64, 1);
    EXPECT_FLOAT_EQ(v.front[2], 0.01f);
    EXPECT_FLOAT_EQ(v.eye[2], 0.01f);
    eye.z = 0.005;
    v = view_camera_points(64, 64, 1);
    EXPECT_FLOAT_EQ(v.front[2], -0.01f);
    EXPECT_FLOAT_EQ(v.eye[2], 0.005f - 0.01f);
}

}  // namespace
