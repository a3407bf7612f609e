// Texts the workbench shows or types that need no screen: the stack box's
// listing and the check on commands typed for the user.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/settings.h"
#include "frontend/stack_text.h"
#include "frontend/typed_command.h"

namespace {

// Checks the stack listing against exact text and the verdicts on commands typed for the user.
// Each Listing test starts on an empty stack of four slots, fills some with push and compares what
// text renders, so blanks and line ends in the expected strings are part of the layout. The
// TypedCommand tests need no stack: they pass a format, the finished text, its length and a limit
// straight to the check.
struct Listing : ::testing::Test {
    void SetUp() override
    {
        hooks_reset();
        settings_defaults();
        ASSERT_EQ(stack_init(4), 0);
    }
    void TearDown() override { ASSERT_EQ(stack_init(4), 0); }
    static void push(const char *name, int w, int h, float lo, float hi, int cplx = 0)
    {
        // The range is written into the record after allocation instead of being computed from
        // samples, so a test picks the numbers the listing shows. A failed assertion leaves only
        // this function, not the calling test.
        HF *slot = stack_push();
        ASSERT_EQ(cplx ? hf_new_complex(slot, w, h, name) : hf_new(slot, w, h, name), 0);
        slot->min = lo;
        slot->max = hi;
    }
    static std::string text(size_t size = 10000)
    {
        // The '#' filling makes bytes the builder skipped show up in the comparison, where zeros
        // would pass for a terminator.
        std::string buf(size, '#');
        stack_text_build(&buf[0], size);
        return std::string(buf.c_str());
    }
};

TEST_F(Listing, EmptySlotsHaveADashedLineAndAnEmptyOne)
{
    EXPECT_EQ(text(), "X: ------ \n\nY: ------ \n\nZ: ------ \n\n4: ------ \n\n");
}

TEST_F(Listing, NameIsPaddedToFourteenThenSizeAndRange)
{
    push("hmf", 256, 256, 0.0f, 1.0f);
    // Three letters and 12 blanks make 15 columns: the name field of 14 and one blank before the
    // size.
    std::string want = "X: hmf" + std::string(12, ' ') + "[256 x 256]\n" +
                       std::string(7, ' ') + "0.00e+00 to 1.00e+00\n";
    EXPECT_EQ(text().substr(0, want.size()), want);
}

TEST_F(Listing, FourteenCharacterNameKeepsOneBlankAndComplexIsMarked)
{
    // The name fills all 14 columns, so only the separating blank is left. "  cplx " is seven
    // characters wide, the same as the blanks before a real field's range.
    push("abcdefghijklmn", 3, 2, -0.5f, 1234.5f, 1);
    std::string want = std::string("X: abcdefghijklmn [3 x 2]\n") +
                       "  cplx -5.00e-01 to 1.23e+03\n" + "Y: ---";
    EXPECT_EQ(text().substr(0, want.size()), want);
}

TEST_F(Listing, SlotsRunDownFromXAndNumberPastZ)
{
    // Replaces the fixture's four slots, so that numbering beyond Z can be seen up to 6 and shown
    // to stop there.
    ASSERT_EQ(stack_init(6), 0);
    push("old", 2, 2, 0, 1);
    push("new", 4, 1, 0, 1);
    std::string t = text();
    EXPECT_EQ(t.find("X: new"), 0u);
    EXPECT_NE(t.find("\nY: old"), std::string::npos);
    EXPECT_NE(t.find("\nZ: ------ \n\n4: ------ \n\n5: ------ \n\n6: ------ \n\n"),
              std::string::npos);
    EXPECT_EQ(t.find("7:"), std::string::npos);
}

TEST_F(Listing, TextStopsAtTheLastWholeSlot)
{
    // Each empty entry takes 12 characters; 30 bytes hold two of them.
    EXPECT_EQ(text(30), "X: ------ \n\nY: ------ \n\n");
    ASSERT_EQ(stack_init(5000), 0);
    // The default 10000 bytes leave 9999 characters beside the terminator. The first 99 entries
    // use 108 + 1170 = 1278, and the other 8721 hold 622 entries of 14 characters, so entry 722 is
    // left out whole.
    std::string t = text();
    EXPECT_LT(t.size(), 10000u);
    EXPECT_EQ(t.substr(t.size() - 2), "\n\n");
    // 9 entries of 12 characters, 90 of 13 and then 14 each: 99 + 622 fit
    // into 9999 characters.
    EXPECT_NE(t.find("\n721: ------ \n\n"), std::string::npos);
    EXPECT_EQ(t.find("722:"), std::string::npos);
}

TEST(TypedCommand, ArgumentsCannotEndOrSplitTheCommand)
{
    // A ';' that the format itself contains is accepted, but one brought in by the argument is
    // not; the same goes for braces, newlines and tabs from the argument.
    struct Row { const char *fmt, *text; int want; } rows[] = {
        {"load %s", "load terrain.png", TYPED_OK},
        {"%s", "copy 1", TYPED_OK},
        {"dup; swap", "dup; swap", TYPED_OK},          // the program's own ';'
        {"load %s", "load a.png;quit", TYPED_BREAKS},
        {"load %s", "load {a}.png", TYPED_BREAKS},
        {"load %s", "load a}.png", TYPED_BREAKS},
        {"save %s", "save a\nquit", TYPED_BREAKS},
        {"save %s", "save a\tb", TYPED_BREAKS},
        {"x {%s}", "x {a;b}", TYPED_BREAKS},            // one more ';' than fmt has
    };
    for (const Row &r : rows)
        EXPECT_EQ(typed_command_check(r.fmt, r.text, (long)strlen(r.text), 511), r.want)
            << r.text;
}

TEST(TypedCommand, TooLongIsRefusedNotCut)
{
    // "load " and 506 letters come to 511, exactly the limit, which is still accepted; one more
    // letter is refused.
    std::string s = "load " + std::string(506, 'a');   // 511 characters
    EXPECT_EQ(typed_command_check("load %s", s.c_str(), (long)s.size(), 511), TYPED_OK);
    s += "b";
    EXPECT_EQ(typed_command_check("load %s", s.c_str(), (long)s.size(), 511), TYPED_TOO_LONG);
    // A negative length, which snprintf returns on an error, counts as too long even though the
    // text is empty.
    EXPECT_EQ(typed_command_check("load %s", "", -1, 511), TYPED_TOO_LONG);
}

}  // namespace
