// Stack rearrangements and the clipboard, on records pushed directly.
#include <gtest/gtest.h>

#include <string>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/stack_cmds.h"

namespace {

// Builds stacks of tiny records with one-letter names, runs a command and compares the whole order
// as a string, X first. Messages reach this string through a hook and pile up until it is cleared,
// so a test clears it before checking the text of a later command. The stack, the clipboard and
// the hooks are global, which is why the fixture resets them before each test.
std::string said;

struct StackCmds : ::testing::Test {
    void SetUp() override
    {
        hooks_reset();
        hooks.msg_tap = [](const char *t) { said += t; };
        said.clear();
        ASSERT_EQ(stack_init(4), 0);
        // The clipboard outlives a test, so its two records are freed and the count zeroed;
        // otherwise a paste could bring back an earlier test's copy.
        for (int i = 0; i < 2; i++)
            hf_free(&clipboard[i]);
        clipboard_count = 0;
    }
    void TearDown() override { hooks_reset(); }
    // The last letter ends up in X. A failed ASSERT here leaves only this helper, not the calling
    // test.
    void push(const char *names)
    {
        for (const char *p = names; *p; p++) {
            char n[2] = {*p, 0};
            ASSERT_EQ(hf_new(stack_push(), 2, 2, n), 0);
        }
    }
    // Names from X downwards, '.' for an empty slot.
    std::string order()
    {
        std::string s;
        for (int k = 0; k < stacksize; k++)
            s += stack_at(k)->data ? stack_at(k)->name : ".";
        return s;
    }
};

TEST_F(StackCmds, Rotations)
{
    push("abc");   // X = c
    EXPECT_EQ(order(), "cba.");
    EXPECT_EQ(stack_swap(), 0);
    EXPECT_EQ(order(), "bca.");
    EXPECT_EQ(stack_swap(), 0);
    EXPECT_EQ(stack_rot3(), 0);   // X = old Z
    EXPECT_EQ(order(), "acb.");
    EXPECT_EQ(stack_rot4(), 1);
    EXPECT_EQ(said, "Four elements required for rot4 operation.\n");
    push("d");
    std::string before = order();
    // Four rotations of four records come full circle to "dacb"; the fifth brings b, the deepest,
    // to X.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(stack_rot(), 0);
    EXPECT_EQ(order(), before);
    EXPECT_EQ(stack_rot(), 0);
    EXPECT_EQ(order(), "bdac");   // the oldest comes to X
    EXPECT_EQ(stack_rotn(3), 0);
    EXPECT_EQ(order(), "abdc");
    EXPECT_EQ(stack_rotn(1), 0);
    EXPECT_EQ(order(), "abdc");
}

TEST_F(StackCmds, Refusals)
{
    struct { int (*op)(); const char *msg; } empty_rows[] = {
        {stack_dup, "Oops: stack empty.\n"},
        {stack_swap, "Oops: stack empty.\n"},
        {stack_rot, "Oops: stack empty.\n"},
        {stack_rot3, "Oops: stack empty.\n"},
        {clipboard_copy1, "Oops: stack empty.\n"},
        {clipboard_paste, ""},
    };
    for (auto &r : empty_rows) {
        said.clear();
        EXPECT_EQ(r.op(), 1);
        EXPECT_EQ(said, r.msg);
    }
    push("a");
    said.clear();
    EXPECT_EQ(stack_swap(), 1);
    EXPECT_EQ(said, "Two elements required for swap operation.\n");
    said.clear();
    EXPECT_EQ(stack_rotn(5), 1);
    EXPECT_EQ(said, "Stack is too small for rotN 5.\n");
    said.clear();
    // Two fits in the four slots, but only one is filled, so the message differs from that for
    // rotn(5).
    EXPECT_EQ(stack_rotn(2), 1);
    EXPECT_EQ(said, "Not enough elements for rotN 2.\n");
    said.clear();
    EXPECT_EQ(stack_rotn(0), 1);
    EXPECT_EQ(order(), "a...");
    EXPECT_EQ(stack_rotn(-3), 1);
    EXPECT_EQ(order(), "a...");
    ASSERT_EQ(stack_resize(2), 0);
    said.clear();
    // Too few slots is reported ahead of too few records, though both hold here.
    EXPECT_EQ(stack_rot3(), 1);
    EXPECT_EQ(said, "Stack is too small for rot3.\n");
}

TEST_F(StackCmds, ClipboardRoundTrip)
{
    push("xy");   // X = y
    EXPECT_EQ(clipboard_copy2(), 0);
    EXPECT_EQ(stack_pop(), 0);
    EXPECT_EQ(stack_pop(), 0);
    EXPECT_EQ(clipboard_paste(), 0);
    EXPECT_EQ(order(), "yx..");
    EXPECT_EQ(clipboard_paste(), 0);   // the clipboard keeps its copies
    EXPECT_EQ(order(), "yxyx");
}

TEST_F(StackCmds, CopyTwoWithOnlyX)
{
    push("a");
    EXPECT_EQ(clipboard_copy1(), 0);
    push("b");
    stack_swap();
    stack_pop();   // only b left
    said.clear();
    // X is copied before the missing Y stops the command, so it fails yet replaces the old
    // clipboard record a with b.
    EXPECT_EQ(clipboard_copy2(), 1);
    EXPECT_EQ(said, "");
    EXPECT_EQ(clipboard_count, 1);
    EXPECT_EQ(clipboard_paste(), 0);
    EXPECT_STREQ(HF_X->name, "b");   // the new copy of X
}

TEST_F(StackCmds, DupCopiesDeeply)
{
    push("a");
    HF_X->data[3] = 7.0f;
    HF_X->max = 7.0f;
    EXPECT_EQ(stack_dup(), 0);
    EXPECT_NE(HF_X->data, HF_Y->data);
    EXPECT_EQ(HF_X->data[3], 7.0f);
    EXPECT_EQ(HF_X->max, 7.0f);
}

TEST_F(StackCmds, Listing)
{
    ASSERT_EQ(hf_new(stack_push(), 200, 200, "zero"), 0);
    ASSERT_EQ(hf_new_complex(stack_push(), 3, 1, "abcdefghijklmn"), 0);
    // The limits are set by hand while the samples are left alone, so the listing must print the
    // stored range rather than scan the data.
    HF_X->min = -1.5f;
    HF_X->max = 1234.5f;
    said.clear();
    EXPECT_EQ(stack_list(), 0);
    EXPECT_EQ(said,
              "X: abcdefghijklmn [3 x 1] range -1.50e+00 .. 1.23e+03  complex\n"
              "Y: zero           [200 x 200] range 0.00e+00 .. 0.00e+00\n"
              "Z: --- \n"
              "4: --- \n");
    ASSERT_EQ(stack_resize(5), 0);
    said.clear();
    stack_list();
    EXPECT_NE(said.find("\n5: --- \n"), std::string::npos);
}

}  // namespace
