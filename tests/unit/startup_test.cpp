// Screen-mode options of the program start.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "command/script.h"
#include "command/startup.h"
#include "engine/settings.h"

namespace {

// Runs the program start with lists of options and checks the globals it leaves behind: the screen
// mode with its sizes, then the starting values. The mode is global, so it is put back to 2 before
// every start; otherwise one row's mode would leak into the next.
int start_with(std::vector<const char *> args)
{
    settings_set_mode(2);
    args.insert(args.begin(), "mox");
    return program_start((int)args.size(), const_cast<char **>(args.data()));
}

TEST(Startup, ScreenModes)
{
    // An option that names no valid mode keeps the one already chosen: "-v0" then "-vx" stays at
    // mode 0, 640 by 480.
    struct { std::vector<const char *> args; int mode, w, h, view; } rows[] = {
        {{}, 2, 1024, 768, 600},
        {{"-v1"}, 1, 800, 600, 450},
        {{"-V0"}, 0, 640, 480, 360},
        {{"-v7"}, 2, 1024, 768, 600},
        {{"-vx"}, 2, 1024, 768, 600},
        {{"-v0", "-vx"}, 0, 640, 480, 360},
        {{"-v1", "-verbose"}, 1, 800, 600, 450},
        {{"-v0", "-"}, 0, 640, 480, 360},
        {{"-v1", "-v-3"}, 1, 800, 600, 450},
    };
    for (auto &r : rows) {
        EXPECT_EQ(start_with(r.args), -1);
        EXPECT_EQ(graphmode, r.mode);
        EXPECT_EQ(gfx_width, r.w);
        EXPECT_EQ(gfx_height, r.h);
        EXPECT_EQ(view_w, r.view);
        EXPECT_EQ(show_w, r.view);
        EXPECT_EQ(show_h, r.view);
    }
    fflush(stdout);
}

TEST(Startup, StartValues)
{
    ASSERT_EQ(start_with({}), -1);
    EXPECT_EQ(histbins, 1000);
    EXPECT_EQ(seed_from_clock, 1);
    // Compared exactly with a double, so -1.6 held as a float would fail here.
    EXPECT_EQ(eye.y, -1.6);
    EXPECT_EQ(light.y, -20.0);
    EXPECT_FLOAT_EQ(fov, 28.444445f);
    EXPECT_FLOAT_EQ(deltaphi, 0.2617994f);
    EXPECT_FLOAT_EQ(deltatheta, 0.5235988f);
    EXPECT_STREQ(dumpname, "MKdmp");
    EXPECT_EQ(water, 118);
}

}  // namespace
