// The dialogs' forms: what they show when they open and what OK stores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "frontend/dialog_forms.h"
#include "frontend/dump_name.h"

namespace {

// Exercises the forms in both directions. A fill call turns the global settings into field texts
// and slider positions, the test edits some of them, and an apply call reads them back into the
// same globals. The settings, the stack and the message buffer are shared by the whole program, so
// SetUp puts them into a known state before each test. The expectations cover units, signs,
// rounding and limits, and what a field that cannot be read leaves unchanged.
struct Forms : ::testing::Test {
    void SetUp() override
    {
        hooks_reset();
        settings_defaults();
        ASSERT_EQ(stack_init(4), 0);
        strcpy(dumptype, "pcx");
        msg_clear();
    }
    // SetVarsEdits leaves a stack of 6, so the size is put back to 4 for whatever runs next in the
    // same program.
    void TearDown() override { ASSERT_EQ(stack_init(4), 0); }
};

TEST_F(Forms, FieldReadersRefuseWhatIsNoNumberOrDoesNotFit)
{
    struct Row { const char *text; int ok_int; int v; int ok_real; double d; };
    // Leading blanks are skipped and text after the number is ignored, so "3abc" gives 3, and the
    // integer reader cuts "2.7" to 2. It stops at the e of "1e999" and gets 1, while the same text
    // overflows a double and is refused there. "0x10" is refused by both readers rather than taken
    // as 0 or as hexadecimal.
    const Row rows[] = {
        {"42", 1, 42, 1, 42.0},
        {"  -7", 1, -7, 1, -7.0},
        {"2.7", 1, 2, 1, 2.7},
        {"3abc", 1, 3, 1, 3.0},
        {"abc", 0, 0, 0, 0.0},
        {"", 0, 0, 0, 0.0},
        {"99999999999", 0, 0, 1, 99999999999.0},
        {"1e999", 1, 1, 0, 0.0},
        {"0x10", 0, 0, 0, 0.0},
    };
    for (const Row &r : rows) {
        int i = -1;
        double d = -1;
        EXPECT_EQ(field_int(r.text, &i), r.ok_int) << r.text;
        // The value is compared only after a successful read. The table says nothing of what a
        // refused read leaves in the variable.
        if (r.ok_int) {
            EXPECT_EQ(i, r.v) << r.text;
        }
        EXPECT_EQ(field_double(r.text, &d), r.ok_real) << r.text;
        if (r.ok_real) {
            EXPECT_DOUBLE_EQ(d, r.d) << r.text;
        }
    }
    float f;
    EXPECT_EQ(field_float("1e300", &f), 0);   // finite double, not a float
}

TEST_F(Forms, ViewFormShowsTheDefaults)
{
    View_form f;
    // Starts from empty texts, so each string compared below must have been written by the fill.
    memset(&f, 0, sizeof f);
    view_form_fill(&f);
    EXPECT_STREQ(f.eye[0], "0.000");
    // The form shows y with its sign turned: the stored default is -1.6, which the next test reads
    // back.
    EXPECT_STREQ(f.eye[1], "1.600");
    EXPECT_STREQ(f.eye[2], "-3.200");
    EXPECT_STREQ(f.light[0], "100.000");
    EXPECT_STREQ(f.light[1], "20.000");
    EXPECT_STREQ(f.light[2], "-100.000");
    for (int i = 0; i < 3; i++)
        EXPECT_STREQ(f.lookat[i], "0.000");
    EXPECT_STREQ(f.fov, "40.000");
    EXPECT_STREQ(f.deltaphi, "15.0");
    EXPECT_STREQ(f.deltatheta, "30.0");
    EXPECT_STREQ(f.nearok, "0.10");
    EXPECT_STREQ(f.hscale, "1.000");
    EXPECT_EQ(f.height_pos, 200);
    EXPECT_EQ(f.bright_pos, 26);
    EXPECT_STREQ(f.sl_min, "1.000");
    EXPECT_STREQ(f.sl_scale, "1.000");
    EXPECT_EQ(f.shader, SHADE_LIGHT);
    EXPECT_EQ(f.beep, 1);
    EXPECT_EQ(f.tile, 0);
    EXPECT_EQ(f.labels, 1);
}

TEST_F(Forms, ViewFormOkUntouchedRoundsAndStoresBrightnessOfItsSlider)
{
    // Has more digits than the three the form shows. The field holds "0.123", so even an untouched
    // OK changes the stored coordinate.
    eye.x = 0.12345;
    View_form f;
    view_form_fill(&f);
    view_form_apply(&f, 0);
    // Slider position 26 stands for 0.78 and position 100, tested further on, for 3.0, which is
    // 0.03 a step.
    EXPECT_DOUBLE_EQ(brightness, 0.78);
    // The text passes through a float on its way to the double, so the expected value is 0.123f
    // widened and not the double 0.123.
    EXPECT_DOUBLE_EQ(eye.x, (double)0.123f);
    EXPECT_DOUBLE_EQ(eye.y, (double)-1.6f);
    EXPECT_DOUBLE_EQ(eye.z, (double)-3.2f);
    // The field shows degrees, but the setting counts 256 units to a full circle: 40 degrees
    // become about 28.44.
    EXPECT_FLOAT_EQ(fov, 40.0f * 256.0f / 360.0f);
    EXPECT_EQ(shader, SHADE_LIGHT);
}

TEST_F(Forms, ViewFormEditsAndBadFields)
{
    View_form f;
    view_form_fill(&f);
    strcpy(f.eye[1], "2.5");         // the user's y points up
    strcpy(f.eye[0], "oops");        // keeps the old x
    strcpy(f.deltaphi, "-10");       // stored as typed
    strcpy(f.nearok, "0");           // ignored unless positive
    strcpy(f.sl_scale, "x");
    f.shader = SHADE_WIRE;
    f.tile = 1;
    f.labels = 0;
    f.beep = 0;
    f.bright_pos = 100;
    view_form_apply(&f, 0);
    EXPECT_DOUBLE_EQ(eye.y, -2.5);
    EXPECT_DOUBLE_EQ(eye.x, 0.0);
    // Typed in degrees and stored in radians, sign included: -10 becomes about -0.1745.
    EXPECT_FLOAT_EQ(deltaphi, (float)(-10 * 3.14159265358979323846 / 180));
    EXPECT_FLOAT_EQ(nearok, 0.1f);
    EXPECT_DOUBLE_EQ(sl_scale, 1.0);
    EXPECT_EQ(shader, SHADE_WIRE);
    EXPECT_EQ(v_tile, 1);
    EXPECT_EQ(hflabels, 0);
    EXPECT_EQ(beep, 0);
    EXPECT_DOUBLE_EQ(brightness, 3.0);
}

TEST_F(Forms, ResetViewKeepsTheDefaultCameraButAppliesTheRest)
{
    View_form f;
    view_form_fill(&f);
    strcpy(f.eye[0], "9");
    strcpy(f.deltaphi, "10");
    // Set after the fill, so the form still holds the older value. The reset must bring 1.0 back,
    // and the apply must not disturb it.
    hscale = 2.0;
    view_reset_defaults();
    // With 1 as second argument the camera fields are passed over, so the typed 9 is lost, while
    // deltaphi is still taken from the form.
    view_form_apply(&f, 1);
    EXPECT_DOUBLE_EQ(eye.x, view_defaults.eye.x);
    EXPECT_DOUBLE_EQ(hscale, 1.0);
    EXPECT_DOUBLE_EQ(brightness, view_defaults.brightness);
    EXPECT_FLOAT_EQ(deltaphi, (float)(10 * 3.14159265358979323846 / 180));
}

TEST_F(Forms, HeightSlider)
{
    EXPECT_DOUBLE_EQ(height_slider_scale(0), -1.0);
    EXPECT_DOUBLE_EQ(height_slider_scale(301), 2.0);
    char t[FORM_FIELD];
    height_scale_text(height_slider_scale(301), t);
    EXPECT_STREQ(t, "2.000");
    // a coordinate too long for its field is cut, not written past it
    eye.x = 1e30;
    View_form f;
    view_form_fill(&f);
    // With three decimals 1e30 takes 35 characters. The field is filled up to its last place,
    // which holds the terminating zero.
    EXPECT_EQ(strlen(f.eye[0]), (size_t)FORM_FIELD - 1);
}

TEST_F(Forms, SetVarsShowsTheSettings)
{
    Set_vars_form f;
    // A wrong row to start with, so the 0 expected below can only come from the fill finding
    // "pcx".
    f.dump_row = 3;
    set_vars_fill(&f);
    EXPECT_STREQ(f.histbins, "1000");
    EXPECT_STREQ(f.stacksize, "4");
    EXPECT_STREQ(f.seed, "0");
    EXPECT_STREQ(f.sigbits, "16");
    EXPECT_STREQ(f.tolerance, "0.010000");
    EXPECT_STREQ(f.dumpname, "MKdmp");
    EXPECT_EQ(f.tile_mode, TILE_AUTO);
    EXPECT_EQ(f.randgauss, 1);
    EXPECT_EQ(f.dump_row, 0);
    // Upper case on purpose: the type is matched to the list without regard to case.
    strcpy(dumptype, "GIF");
    set_vars_fill(&f);
    EXPECT_EQ(f.dump_row, 1);
    strcpy(dumptype, "xyz");   // none of the list: the row stays
    set_vars_fill(&f);
    EXPECT_EQ(f.dump_row, 1);
}

TEST_F(Forms, SetVarsOkUntouchedOnlyMarksTheSeed)
{
    seed = 77;
    // OK stores the seed field as if it had been typed, so the seed stops coming from the clock
    // although its value is the same.
    seed_from_clock = 1;
    Set_vars_form f;
    set_vars_fill(&f);
    EXPECT_EQ(set_vars_apply(&f), 0);
    EXPECT_EQ(seed, 77);
    EXPECT_EQ(seed_from_clock, 0);
    EXPECT_EQ(histbins, 1000);
    EXPECT_EQ(stacksize, 4);
    EXPECT_EQ(sigbits, 16);
    EXPECT_STREQ(dumpname, "MKdmp");
    EXPECT_STREQ(dumptype, "pcx");
    EXPECT_EQ(std::string(msg_buffer), "");
}

TEST_F(Forms, SetVarsEdits)
{
    Set_vars_form f;
    set_vars_fill(&f);
    // Below the minimum, and raised to 2 instead of refused, unlike a stack size of 1, which is
    // refused.
    strcpy(f.histbins, "1");
    strcpy(f.stacksize, "6");
    // The sign is dropped when stored, giving 42.
    strcpy(f.seed, "-42");
    strcpy(f.tolerance, "0.5");
    strcpy(f.sigbits, "8");
    strcpy(f.dumpname, "shot");
    f.tile_mode = TILE_ON;
    f.randgauss = 0;
    f.dump_row = 1;
    EXPECT_EQ(set_vars_apply(&f), SET_VARS_STACK_CHANGED);
    EXPECT_EQ(histbins, 2);
    EXPECT_EQ(stacksize, 6);
    EXPECT_EQ(seed, 42);
    EXPECT_DOUBLE_EQ(tolerance, 0.5);
    EXPECT_EQ(sigbits, 8);
    EXPECT_STREQ(dumpname, "shot");
    EXPECT_EQ(tile_mode, TILE_ON);
    EXPECT_EQ(randgauss, 0);
    EXPECT_STREQ(dumptype, "gif");
    EXPECT_EQ(std::string(msg_buffer), "stacksize set to 6\n");
}

TEST_F(Forms, SetVarsRefusals)
{
    Set_vars_form f;
    set_vars_fill(&f);
    strcpy(f.sigbits, "17");
    strcpy(f.stacksize, "1");
    strcpy(f.histbins, "many");
    strcpy(f.seed, "99999999999");   // does not fit: the seed stays
    strcpy(f.tolerance, "1e999");
    strcpy(f.dumpname, "toolong");
    // Differs from the 0 that the fill put in the field, so a 5 afterwards shows that the apply
    // left the seed alone.
    seed = 5;
    // The return value reports only the dump name. The stack size and sigbits are refused through
    // messages, and the unreadable bins, seed and tolerance are skipped silently.
    EXPECT_EQ(set_vars_apply(&f), SET_VARS_DUMPNAME_LONG);
    EXPECT_EQ(sigbits, 16);
    EXPECT_EQ(stacksize, 4);
    EXPECT_EQ(histbins, 1000);
    EXPECT_EQ(seed, 5);
    EXPECT_DOUBLE_EQ(tolerance, 0.01);
    EXPECT_STREQ(dumpname, "MKdmp");
    EXPECT_EQ(std::string(msg_buffer),
              "Stacksize minimum is two.\nError: sigbits must be between 1 and 16 inclusive.\n");
}

TEST_F(Forms, OrbForm)
{
    Orb_form f;
    orb_form_fill(&f);
    EXPECT_STREQ(f.level, "5");
    EXPECT_STREQ(f.scale, "0.500");
    EXPECT_EQ(f.smooth, 1);
    strcpy(f.level, "3");
    strcpy(f.scale, "0.25");
    f.smooth = 0;
    EXPECT_EQ(orb_form_apply(&f), 0);
    EXPECT_EQ(orblevel, 3);
    strcpy(f.level, "10.9");   // read as the setting reads it
    EXPECT_EQ(orb_form_apply(&f), 0);
    EXPECT_EQ(orblevel, 10);
    // Puts the level back to 3, so that the refused 40 below can be seen to leave it there.
    strcpy(f.level, "3");
    EXPECT_EQ(orb_form_apply(&f), 0);
    EXPECT_DOUBLE_EQ(orbfeaturescale, 0.25);
    EXPECT_EQ(orbsmooth, 0);
    strcpy(f.level, "40");
    strcpy(f.scale, "none");
    EXPECT_EQ(orb_form_apply(&f), 1);
    EXPECT_EQ(orblevel, 3);
    EXPECT_DOUBLE_EQ(orbfeaturescale, 0.25);
    EXPECT_EQ(std::string(msg_buffer), "The orb level must be at most 10.\n");
}

}  // namespace
