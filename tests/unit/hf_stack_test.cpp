// HF records and the stack ring: allocation, copies, ranges, resizing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"

namespace {

// Exercises the stack ring and the field records in it: pushing, popping, resizing, ranges, copies
// and refused allocations. The fixture gives each test an empty ring of four slots and routes
// messages through capture, which appends them to this string. Tests compare the whole string, so
// one that provokes several messages has to clear it in between.
std::string captured;
void capture(const char *t) { captured += t; }

struct Stack : ::testing::Test {
    void SetUp() override
    {
        hooks_reset();
        hooks.msg_tap = capture;
        captured.clear();
        settings_defaults();
        ASSERT_EQ(stack_init(4), 0);
    }
    void TearDown() override { hooks_reset(); }
    void push(const char *name, int w = 3, int h = 2)
    {
        HF *slot = stack_push();
        ASSERT_EQ(hf_new(slot, w, h, name), 0);
    }
};

TEST_F(Stack, PushBeyondTheRingDropsTheOldest)
{
    // Five pushes into four slots: "e" ends up at depth 0, "b" at depth 3, and "a" is overwritten.
    const char *names[] = {"a", "b", "c", "d", "e"};
    for (const char *n : names)
        push(n);
    EXPECT_STREQ(stack_at(0)->name, "e");
    EXPECT_STREQ(stack_at(3)->name, "b");
    EXPECT_EQ(stack_run_length(), 4);
}

TEST_F(Stack, PopToEmptyThenRefuses)
{
    push("only");
    EXPECT_EQ(stack_pop(), 0);
    EXPECT_EQ(stack_pop(), 1);
    // Comparing the whole text also shows that the first, successful pop said nothing.
    EXPECT_EQ(captured, "Oops: stack empty.\n");
}

TEST_F(Stack, NamesAreCutTo14)
{
    push("abcdefghijklmnopqrst");
    EXPECT_STREQ(HF_X->name, "abcdefghijklmn");
}

TEST_F(Stack, MinmaxIgnoresNaNExceptFirst)
{
    push("r", 4, 1);
    // Comparisons with NaN are false, so the NaN at index 1 never replaces a bound. Put at index 0
    // below, it becomes the starting bound and no later sample can displace it.
    float v[] = {2.0f, NAN, -1.0f, 5.0f};
    memcpy(HF_X->data, v, sizeof v);
    ASSERT_EQ(hf_minmax(), 0);
    EXPECT_EQ(HF_X->min, -1.0f);
    EXPECT_EQ(HF_X->max, 5.0f);
    HF_X->data[0] = NAN;
    hf_minmax();
    EXPECT_TRUE(std::isnan(HF_X->min));
    EXPECT_TRUE(std::isnan(HF_X->max));
}

TEST_F(Stack, RangesOfBothPlanes)
{
    HF *slot = stack_push();
    ASSERT_EQ(hf_new_complex(slot, 2, 2, "c"), 0);
    // The imaginary plane follows the real one: with 2 x 2 samples, indices 0 to 3 are real and 4
    // to 7 imaginary. The 9 at index 1 must therefore not reach the imaginary range.
    slot->data[4] = -3.0f;
    slot->data[7] = 4.0f;
    slot->data[1] = 9.0f;
    double lo, hi;
    ASSERT_EQ(hf_imag_range(slot, &lo, &hi), 0);
    EXPECT_EQ(lo, -3.0);
    EXPECT_EQ(hi, 4.0);
    ASSERT_EQ(hf_real_range(slot, &lo, &hi), 0);
    EXPECT_EQ(hi, 9.0);
    HF copy;
    memset(&copy, 0, sizeof copy);
    ASSERT_EQ(hf_copy(&copy, slot), 0);
    EXPECT_EQ(copy.complex, 1);
    // Eight floats cover both planes of the copy.
    EXPECT_EQ(memcmp(copy.data, slot->data, 8 * sizeof(float)), 0);
    hf_free(&copy);

    push("real");
    // A field without an imaginary plane reports 0 to 0 and success, not an error.
    ASSERT_EQ(hf_imag_range(HF_X, &lo, &hi), 0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
}

TEST_F(Stack, ResizeKeepsTheNewest)
{
    push("a");
    push("b");
    push("c");
    // Shrinking three fields to two slots drops "a" for good; growing to six afterwards adds empty
    // slots only.
    ASSERT_EQ(stack_resize(2), 0);
    EXPECT_EQ(stacksize, 2);
    EXPECT_STREQ(stack_at(0)->name, "c");
    EXPECT_STREQ(stack_at(1)->name, "b");
    ASSERT_EQ(stack_resize(6), 0);
    EXPECT_STREQ(stack_at(0)->name, "c");
    EXPECT_STREQ(stack_at(1)->name, "b");
    EXPECT_EQ(stack_run_length(), 2);
}

TEST_F(Stack, ResizeOfEmptyStack)
{
    ASSERT_EQ(stack_resize(3), 0);
    EXPECT_EQ(stack_top, 0);
    EXPECT_EQ(stack_run_length(), 0);
}

TEST_F(Stack, RefusedSizesLeaveTheRecordAlone)
{
    HF hf;
    memset(&hf, 0, sizeof hf);
    // Besides zero and negative sides, two sizes have products too large for a 32-bit int: 2^40
    // and 4294967294 samples.
    const int sizes[][2] = {{0, 5}, {5, 0}, {-1, 3}, {1 << 20, 1 << 20}, {2147483647, 2}};
    for (auto &s : sizes) {
        captured.clear();
        EXPECT_EQ(hf_new(&hf, s[0], s[1], "x"), 1);
        EXPECT_EQ(hf.data, nullptr);
        EXPECT_EQ(captured, "Error: out of memory.\n");
    }
}

TEST_F(Stack, FailedInitKeepsTheOldStack)
{
    push("kept");
    // A successful stack_init would have emptied the stack, so "kept" surviving shows that the
    // refusal comes before the old slots are given up.
    EXPECT_EQ(stack_init(0), 1);
    EXPECT_EQ(captured, "Memory allocation for stacksize = 0 failed.\n");
    EXPECT_STREQ(HF_X->name, "kept");
}

}  // namespace
