// The water level's two ramps and rotation, the labels and MAP palette
// files, without a screen.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/hooks.h"
#include "engine/palette.h"
#include "engine/palette_store.h"
#include "engine/settings.h"

namespace {

// Checks the palette code through its global state: display_palette, water, palette_mode and
// water_labels. The fixture installs a known datafile palette before each test, and the tests then
// change the level or load a MAP palette and compare entries as text. Messages and screen updates
// are caught by hooks in the two variables here, which SetUp clears. The MAP tests write their
// input with map_text and read it through a temporary file.
std::string said;
int shown;   // times the palette was put on the screen

// The landscape palette as the datafile holds it where it matters.
void landscape(unsigned char pal[256][3])
{
    // The filler 7 belongs to no ramp, so an entry copied instead of computed shows up in the
    // comparisons.
    memset(pal, 7, 256 * 3);
    const unsigned char e[6][4] = {{0, 0, 0, 0}, {1, 0, 0, 63}, {118, 0, 45, 63},
                                   {119, 0, 61, 0}, {254, 45, 35, 2}, {255, 63, 63, 63}};
    for (const auto &r : e)
        memcpy(pal[r[0]], r + 1, 3);
}

// The counters are cleared before palette_take, so a test starts with shown at 1 from that call.
// TearDown puts the grey palette back because the palette is global and would leak into later
// tests.
struct Palette : ::testing::Test {
    void SetUp() override
    {
        hooks_reset();
        settings_defaults();
        said.clear();
        shown = 0;
        hooks.msg_tap = [](const char *t) { said += t; };
        hooks.palette_changed = [] { shown++; };
        unsigned char pal[256][3];
        landscape(pal);
        palette_take(pal, PALETTE_DATAFILE);
    }
    void TearDown() override { palette_start_grey(); }
    static std::string entry(int i)
    {
        char b[32];
        snprintf(b, sizeof b, "%d,%d,%d", display_palette[i][0], display_palette[i][1],
                 display_palette[i][2]);
        return b;
    }
    static std::string labels() { return std::string(water_labels[0]) + " " + water_labels[1]; }
};

// Water colours run from entry 1's colour to entry 118's, and land colours from 119's to 254's.
// Components are truncated, not rounded.
TEST_F(Palette, TakingADatafilePaletteBuildsTheRampsAtLevel118)
{
    EXPECT_EQ(water, 118);
    EXPECT_EQ(palette_mode, PALETTE_DATAFILE);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(entry(0), "0,0,0");
    EXPECT_EQ(entry(1), "0,0,63");
    EXPECT_EQ(entry(60), "0,22,63");     // trunc(45 * 60 / 118) = 22
    EXPECT_EQ(entry(118), "0,45,63");
    EXPECT_EQ(entry(119), "0,60,0");     // one step past colour 119
    // The land ramp has 254 - 118 = 136 steps, and entry 200 is step 82: red is 45 * 82 / 136 =
    // 27.1, green 61 - 26 * 82 / 136 = 45.3.
    EXPECT_EQ(entry(200), "27,45,1");    // 82 / 136 of the way from 119 to 254
    EXPECT_EQ(entry(254), "45,35,2");
    EXPECT_EQ(entry(255), "63,63,63");
    EXPECT_EQ(labels(), "118 0.46");
}

TEST_F(Palette, StartStateIsTheGreyRampsAtLevel118AndItsOwnLevelKeepsIt)
{
    // Moves the level away from 118 first, so the checks below prove that palette_start_grey
    // resets it.
    palette_water(40, PALETTE_DATAFILE);
    palette_start_grey();
    EXPECT_EQ(water, 118);
    EXPECT_EQ(palette_mode, PALETTE_DATAFILE);
    EXPECT_EQ(labels(), "118 0.46");
    EXPECT_EQ(entry(0), "0,0,0");
    EXPECT_EQ(entry(60), "14,14,14");     // trunc(29 * 60 / 118), not 60 / 4
    EXPECT_EQ(entry(117), "28,28,28");
    EXPECT_EQ(entry(118), "29,29,29");
    EXPECT_EQ(entry(119), "29,29,29");    // trunc(29 + 34 / 136)
    EXPECT_EQ(entry(254), "63,63,63");
    EXPECT_EQ(entry(255), "63,63,63");
    unsigned char start[256][3];
    memcpy(start, display_palette, sizeof start);
    // Rebuilding at the same level must reproduce the table byte for byte, which holds only if the
    // start palette follows the same ramp arithmetic.
    palette_water(118, PALETTE_DATAFILE);
    EXPECT_EQ(memcmp(start, display_palette, sizeof start), 0);
}

// The calls build on each other. At level 0 no entry shows the water's top colour, yet level 1
// brings it back, so the ramp ends have to be kept apart from display_palette.
TEST_F(Palette, LevelsAtAndPastTheEnds)
{
    // level 0: no water, entry 1 is one step past colour 119
    palette_water(0, PALETTE_DATAFILE);
    EXPECT_EQ(entry(1), "0,60,0");
    EXPECT_EQ(entry(254), "45,35,2");
    EXPECT_EQ(labels(), "0 0.00");
    // level 1: entry 1 is the water's top colour
    palette_water(1, PALETTE_DATAFILE);
    EXPECT_EQ(entry(1), "0,45,63");
    EXPECT_EQ(entry(2), "0,60,0");
    palette_water(254, PALETTE_DATAFILE);
    EXPECT_EQ(entry(254), "0,45,63");
    // Step 253 of 254: 45 * 253 / 254 = 44.8, cut to 44.
    EXPECT_EQ(entry(253), "0,44,63");
    // level 255: the water ramp runs over 1..254, 255 stays white
    palette_water(255, PALETTE_DATAFILE);
    EXPECT_EQ(entry(254), "0,44,63");   // trunc(45 * 254 / 255)
    EXPECT_EQ(entry(255), "63,63,63");
    EXPECT_EQ(labels(), "255 1.00");
    EXPECT_EQ(water, 255);
    // outside 0..255 a datafile palette ignores the level altogether
    const int before = shown;
    // A refused level must leave the labels and the screen alone too, hence the count taken
    // before.
    palette_water(300, PALETTE_DATAFILE);
    palette_water(-1, PALETTE_DATAFILE);
    EXPECT_EQ(water, 255);
    EXPECT_EQ(labels(), "255 1.00");
    EXPECT_EQ(shown, before);
}

TEST_F(Palette, MapPaletteRotatesByTheChangeOfLevel)
{
    // Each grey names its own index modulo 64, so an entry's colour tells where it came from.
    // Entries 0 and 255 keep the fixture's black and white.
    for (int i = 1; i <= 254; i++)
        display_palette[i][0] = display_palette[i][1] = display_palette[i][2] = (unsigned char)(i % 64);
    unsigned char pal[256][3];
    // Taken from a copy, since palette_take writes to display_palette itself.
    memcpy(pal, display_palette, sizeof pal);
    palette_take(pal, PALETTE_MAP);
    EXPECT_EQ(entry(11), "11,11,11");
    // The shift is 128 - 118 = 10 over the 254 entries 1 to 254; entry 245 would read 255 and
    // wraps to 1.
    palette_water(128, PALETTE_MAP);
    EXPECT_EQ(entry(1), "11,11,11");    // entry 1 takes entry 11's colour
    EXPECT_EQ(entry(245), "1,1,1");     // entry 245 takes entry 1's
    EXPECT_EQ(entry(0), "0,0,0");
    EXPECT_EQ(entry(255), "63,63,63");
    // any level, the labels read it; back to 118 undoes the rotation
    palette_water(300, PALETTE_MAP);
    EXPECT_EQ(labels(), "300 1.18");
    palette_water(118, PALETTE_MAP);
    EXPECT_EQ(entry(11), "11,11,11");
    EXPECT_EQ(entry(254), "62,62,62");
}

// The distance between INT_MIN and INT_MAX does not fit in an int, so the shift needs wider
// arithmetic.
TEST_F(Palette, ExtremeLevelsStayInsideTheLabelsAndTheArithmetic)
{
    unsigned char pal[256][3];
    memcpy(pal, display_palette, sizeof pal);
    palette_take(pal, PALETTE_MAP);
    palette_water(INT_MIN, PALETTE_MAP);
    palette_water(INT_MAX, PALETTE_MAP);
    EXPECT_EQ(water, INT_MAX);
    EXPECT_LE(strlen(water_labels[0]), 9u);
    EXPECT_LE(strlen(water_labels[1]), 9u);
    // The last digit of 2147483647 is cut off, as a label shows at most nine characters.
    EXPECT_EQ(std::string(water_labels[0]), "214748364");
    palette_water(INT_MIN, PALETTE_MAP);
    palette_water(118, PALETTE_MAP);
    // The level changes add up to zero from 118 back to 118, so a correct rotation returns to the
    // starting bytes.
    EXPECT_EQ(memcmp(pal, display_palette, sizeof pal), 0);
}

// A slider step is worth 2.55 levels and both conversions truncate, so they are not exact
// inverses: 118 gives 46, and 46 gives 117. Levels outside the range are clamped to 0 and 100.
TEST_F(Palette, SliderPositionsAndLevels)
{
    EXPECT_EQ(water_from_slider(1), 2);
    EXPECT_EQ(water_from_slider(46), 117);
    EXPECT_EQ(water_from_slider(100), 255);
    EXPECT_EQ(slider_from_water(118), 46);
    EXPECT_EQ(slider_from_water(300), 100);
    EXPECT_EQ(slider_from_water(-5), 0);
}

// ---- MAP files

std::string map_text(int lines, const char *sep = " ", int big = 0)
{
    // The title counts as a line, so 255 lines carry entries 1 to 254.
    std::string s = "a title line\n";
    for (int e = 1; e < lines; e++) {
        char b[64];
        snprintf(b, sizeof b, "%d%s%d%s%d\n", big ? 1000 : e, sep, (2 * e) % 256, sep, 255 - e);
        s += b;
    }
    return s;
}

// Returns the reader's own result, 0 on success and 1 on failure. The rewind is needed because
// writing leaves the position at the end of the file.
int read_text(const std::string &text, unsigned char pal[256][3])
{
    FILE *f = tmpfile();
    fputs(text.c_str(), f);
    rewind(f);
    int r = map_palette_read(f, pal);
    fclose(f);
    return r;
}

TEST_F(Palette, MapFileGivesEntriesOneTo254InSixBits)
{
    unsigned char pal[256][3];
    // The 9s show that entries 0 and 255, which the file does not supply, stay untouched.
    memset(pal, 9, sizeof pal);
    ASSERT_EQ(read_text(map_text(255, ", \t"), pal), 0);
    EXPECT_EQ(pal[0][0], 9);
    EXPECT_EQ(pal[255][2], 9);
    EXPECT_EQ(pal[1][0], 0);        // 1 / 4
    EXPECT_EQ(pal[1][1], 0);        // 2 / 4
    EXPECT_EQ(pal[1][2], 63);       // 254 / 4
    EXPECT_EQ(pal[200][0], 50);     // 200 / 4
    EXPECT_EQ(pal[200][1], 36);     // 144 / 4
    EXPECT_EQ(pal[200][2], 13);     // 55 / 4
    // lines after the 255th are not read
    ASSERT_EQ(read_text(map_text(300), pal), 0);
    // numbers above 255 are clamped to the brightest component
    ASSERT_EQ(read_text(map_text(255, " ", 1), pal), 0);
    EXPECT_EQ(pal[7][0], 63);
}

// One palette goes through all four failures and is compared at the end, so a partial write by any
// of them is caught.
TEST_F(Palette, ShortOrBrokenMapFilesLeaveThePaletteAlone)
{
    unsigned char pal[256][3], before[256][3];
    memset(pal, 9, sizeof pal);
    memcpy(before, pal, sizeof pal);
    EXPECT_EQ(read_text(map_text(100), pal), 1);
    // One line short: the title and entries 1 to 253.
    EXPECT_EQ(read_text(map_text(254), pal), 1);
    EXPECT_EQ(read_text("", pal), 1);
    std::string two = map_text(255);
    // The insertion makes the file longer than needed, so it fails for the missing third number
    // and not for its length.
    two.replace(two.find("\n") + 1, 0, "5 6\n");   // line 2 holds two numbers only
    EXPECT_EQ(read_text(two, pal), 1);
    EXPECT_EQ(memcmp(pal, before, sizeof pal), 0);
}

TEST_F(Palette, GetpaletteMessagesAndState)
{
    const unsigned char *was = &display_palette[0][0];
    unsigned char copy[256][3];
    memcpy(copy, was, sizeof copy);
    EXPECT_EQ(getpalette("/nonexistent/none.map"), 1);
    EXPECT_EQ(said, "Unable to open /nonexistent/none.map\n");
    char path[] = "/tmp/mox-map-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *f = fdopen(fd, "w");
    fputs(map_text(100).c_str(), f);
    fclose(f);
    said.clear();
    EXPECT_EQ(getpalette(path), 1);
    EXPECT_EQ(said, "Map file error\n");
    EXPECT_EQ(memcmp(copy, display_palette, sizeof copy), 0);
    EXPECT_EQ(palette_mode, PALETTE_DATAFILE);

    f = fopen(path, "w");
    fputs(map_text(255).c_str(), f);
    fclose(f);
    // Leaves level 118, so the check below shows that a successful load returns to it.
    palette_water(30, PALETTE_DATAFILE);
    EXPECT_EQ(getpalette(path), 0);
    remove(path);
    EXPECT_EQ(palette_mode, PALETTE_MAP);
    EXPECT_EQ(water, 118);
    EXPECT_EQ(labels(), "118 0.46");
    EXPECT_EQ(entry(118), "29,59,34");   // 118/4, 236/4, 137/4
    // The reference colours follow the loaded palette too: 29 is the red of entry 118.
    EXPECT_EQ(ref_colours[1][0], 29);
}

}  // namespace
