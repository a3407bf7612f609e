// Tokenizer, joining and the number readers of the dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/dispatcher.h"
#include "command/executor.h"
#include "engine/hooks.h"
#include "engine/msg.h"

namespace {

// Checks how a command line is cut into tokens, how tokens are joined back into one string, and
// how numbers are read from them. The tokenizer tests go through this helper, which copies the
// filled part of the local token array into strings so that whole lists can be compared. A lone
// comma token stands for an omitted argument: the tokenizer produces it, and the argument readers
// answer it with their default.
std::vector<std::string> tokens_of(const char *text)
{
    Token t[MAX_TOKENS];
    int n = 0;
    tokenize_cmd(text, &n, t);
    return std::vector<std::string>(t, t + n);
}

TEST(Tokenizer, Table)
{
    hooks_reset();
    using V = std::vector<std::string>;
    // A comma right after an argument only ends it, but a comma with no argument before it becomes
    // a token: "add 1,,3" gives one comma token, "a ,, b" gives two. A brace group stays whole,
    // nested braces and commas included. It splits from an argument, as in "5{x; y}", but not from
    // the command word, as in "do{x}". Tabs do not separate.
    struct { const char *text; V want; } rows[] = {
        {"add 1,,3", {"add", "1", ",", "3"}},
        {"sin,2", {"sin", ",", "2"}},
        {"sin ,2", {"sin", ",", "2"}},
        {"random 100,", {"random", "100"}},
        {"do 5{x; y}", {"do", "5", "{x; y}"}},
        {"do 5 {x; y}", {"do", "5", "{x; y}"}},
        {"do{x}", {"do{x}"}},
        {"for 1 3 {a {b, c} d}", {"for", "1", "3", "{a {b, c} d}"}},
        {"  name my new hf  ", {"name", "my", "new", "hf"}},
        {"+0.5", {"+0.5"}},
        {"a\tb c", {"a\tb", "c"}},
        {"x } y; z", {"x", "} y; z"}},
        {"", {}},
        {"    ", {}},
        {"a ,, b", {"a", ",", ",", "b"}},
        {"a 1 , , 2", {"a", "1", ",", "2"}},
    };
    for (auto &r : rows)
        EXPECT_EQ(tokens_of(r.text), r.want) << r.text;
}

TEST(Tokenizer, TwentyFirstTokenIsDropped)
{
    std::string captured;
    static std::string *sink;
    // The tap writes through this pointer into a local string, so it must not stay installed once
    // the test returns.
    sink = &captured;
    hooks_reset();
    hooks.msg_tap = [](const char *t) { *sink += t; };
    std::string line = "print";
    for (int i = 1; i <= 25; i++)
        line += " " + std::to_string(i);
    auto t = tokens_of(line.c_str());
    // Of 26 words, "print" and 1 to 19 are kept, and the message appears once.
    EXPECT_EQ(t.size(), 20u);
    EXPECT_EQ(t.back(), "19");
    EXPECT_EQ(captured, "Too many tokens!\n");
    hooks_reset();
}

TEST(TokensJoin, CutsAtTheBufferSize)
{
    Token t[4] = {"name", "my", "new", "hf"};
    char out[64];
    tokens_join(t, 1, 4, out, sizeof out);
    EXPECT_STREQ(out, "my new hf");
    // The end index is exclusive, so equal indexes join nothing and still leave a terminated empty
    // string.
    tokens_join(t, 4, 4, out, sizeof out);
    EXPECT_STREQ(out, "");
    char small[6];
    tokens_join(t, 1, 4, small, sizeof small);
    // Six bytes hold five characters and the terminator, so the cut may fall inside a token.
    EXPECT_STREQ(small, "my ne");
    Token big[3];
    std::string a(400, 'a');
    snprintf(big[0], sizeof big[0], "%s", "x");
    snprintf(big[1], sizeof big[1], "%s", a.c_str());
    snprintf(big[2], sizeof big[2], "%s", a.c_str());
    char name[256];
    tokens_join(big, 1, 3, name, sizeof name);
    EXPECT_EQ(std::string(name), a.substr(0, 255));
}

TEST(Numbers, FloatPrefixes)
{
    // The longest decimal prefix counts, so "1e" reads as 1. Names such as "nan" and hex forms are
    // refused outright; "0x10" does not read as 0.
    struct { const char *s; int ok; float v; } rows[] = {
        {"2.5x", 1, 2.5f}, {"  -3", 1, -3.0f}, {"1e3", 1, 1000.0f}, {"1e", 1, 1.0f},
        {".5", 1, 0.5f},   {"+.5e-1", 1, 0.05f}, {"abc", 0, 0},     {"nan", 0, 0},
        {"inf", 0, 0},     {"infinity", 0, 0}, {"0x10", 0, 0},     {"-0x1p3", 0, 0},
        {".", 0, 0},       {"-", 0, 0},        {"", 0, 0},         {"7.9", 1, 7.9f},
    };
    for (auto &r : rows) {
        float v = -99.0f;
        EXPECT_EQ(parse_float(r.s, &v), r.ok) << r.s;
        if (r.ok) {
            EXPECT_EQ(v, r.v) << r.s;
        }
    }
    float big;
    // Overflow still counts as a successful read and gives infinity.
    ASSERT_EQ(parse_float("1e999", &big), 1);
    EXPECT_TRUE(std::isinf(big));
}

TEST(Numbers, IntegersSaturate)
{
    struct { const char *s; int ok; int v; } rows[] = {
        {"42", 1, 42},         {"-7x", 1, -7},         {"2.7", 1, 2},
        {"99999999999", 1, 2147483647}, {"-99999999999", 1, (-2147483647 - 1)},
        {"0x5", 0, 0},         {"x", 0, 0},            {"+", 0, 0},
    };
    for (auto &r : rows) {
        int v = -99;
        EXPECT_EQ(parse_int(r.s, &v), r.ok) << r.s;
        if (r.ok) {
            EXPECT_EQ(v, r.v) << r.s;
        }
    }
    Token t[2] = {"x", "1e20"};
    // The exponent is honoured before clamping; reading only leading digits would give 1.
    EXPECT_EQ(arg_int(2, t, 1, 0.0f), 2147483647);
    Token u[2] = {"x", "-7.9"};
    EXPECT_EQ(arg_int(2, u, 1, 0.0f), -7);
    Token w[2] = {"x", ","};
    // The default is a float widened to double, which differs from the double 0.1.
    EXPECT_EQ(arg_real(2, w, 1, 0.1f), (double)0.1f);
}

}  // namespace
