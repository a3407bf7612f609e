// The message buffer's limits and the abbreviation rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/hooks.h"
#include "engine/msg.h"

namespace {

// Counts calls of hooks.msg_redraw. The test that uses it sets it to 0 first.
int redraws;
void count_redraw() { redraws++; }

TEST(MsgBuffer, DropsOldestWholeLines)
{
    hooks_reset();
    msg_clear();
    std::string line(99, 'a');
    for (int i = 0; i < 60; i++)
        msg_printf("%s%02d\n", line.substr(0, 97).c_str(), i);   // 100 characters each
    size_t len = strlen(msg_buffer);
    EXPECT_LE(len, (size_t)MSG_BUFFER_MAX);
    EXPECT_EQ(len, 5000u);   // 50 whole lines fit, the 51st would pass 5001
    EXPECT_EQ(msg_buffer[len - 1], '\n');
    EXPECT_EQ(std::string(msg_buffer + 97, 3), "10\n");   // starts at a line start
}

TEST(MsgBuffer, EmptiedWhenNoNewlineLeft)
{
    hooks_reset();
    msg_clear();
    std::string chunk(1000, 'x');
    for (int i = 0; i < 5; i++)
        msg_printf("%s", chunk.c_str());
    EXPECT_EQ(strlen(msg_buffer), 5000u);
    // 5000 + 2 characters pass the limit, and without a newline there is no line to drop, so all
    // the old text goes.
    msg_printf("yy");
    EXPECT_STREQ(msg_buffer, "yy");
}

TEST(MsgBuffer, OneMessageHoldsAtMost1023AndRedrawsEachTime)
{
    hooks_reset();
    hooks.msg_redraw = count_redraw;
    redraws = 0;
    msg_clear();
    std::string big(3000, 'z');
    msg_printf("%s", big.c_str());
    msg_printf("!");
    // 1023 characters are left of the 3000, and "!" makes 1024.
    EXPECT_EQ(strlen(msg_buffer), 1024u);
    EXPECT_EQ(redraws, 2);
    hooks_reset();
}

TEST(KeywordMatch, Table)
{
    // Case is ignored and the word needs at least min characters. Only the shared length is
    // compared, so "HELPME" still matches "help". An empty word fails even when min is 0.
    struct { const char *word, *keyword; int min, want; } rows[] = {
        {"he", "help", 1, 1},     {"he", "help", 3, 0},     {"HELPME", "help", 4, 1},
        {"hx", "help", 1, 0},     {"", "help", 0, 0},       {"h", "help", 1, 1},
        {"Rot", "rotate", 4, 0},  {"rota", "ROTATE", 4, 1}, {"tile", "tile?", 5, 0},
        {"tile?", "tile?", 5, 1}, {"cd..x", "cd..", 4, 1},  {"c", "cd", 2, 0},
    };
    for (auto &r : rows)
        EXPECT_EQ(keyword_match(r.word, r.keyword, r.min), r.want) << r.word << " / " << r.keyword;
}

}  // namespace
