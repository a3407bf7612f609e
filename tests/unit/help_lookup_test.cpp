// The help window's lookup: the key of a request and a topic's text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frontend/help_lookup.h"

namespace {

// Checks the two steps of a help request: help_key reduces the typed text to a key, and
// help_lookup finds that key among the '#' lines of a help file and copies the topic's text.
// Leading blanks are skipped, and a separator ends the word unless it comes first, when it is the
// key itself. The HelpFile tests write a small file of their own before looking anything up, and
// TearDown removes it.
TEST(HelpKey, FirstWordCutAtSeparators)
{
    struct Row { const char *word, *key; };
    const Row rows[] = {
        {"rmf1 rmf2", "rmf1"}, {"+ - * / ^", "+"}, {"  \tview 3", "view"},
        {"dup;pop", "dup"},    {"for{x}", "for"},  {";", ";"},
        {"{dup}", "{"},        {"", ""},           {"   ", ""},
    };
    for (const Row &r : rows) {
        // One byte beyond HELP_KEY_SIZE holds the terminator, so a key of full length fits.
        char key[HELP_KEY_SIZE + 1];
        help_key(r.word, key, sizeof key);
        EXPECT_STREQ(key, r.key) << r.word;
    }
    std::string huge(500, 'k');
    char key[HELP_KEY_SIZE + 1];
    help_key(huge.c_str(), key, sizeof key);
    EXPECT_EQ(std::string(key), std::string(HELP_KEY_SIZE, 'k'));
}

struct HelpFile : ::testing::Test {
    // A relative name, so the file lies in the working directory; each write replaces the previous
    // contents.
    std::string path = "help_lookup_test.hlp";
    void write(const std::string &text)
    {
        FILE *f = fopen(path.c_str(), "w");
        // Leaves write before a null stream reaches fputs.
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    void TearDown() override { remove(path.c_str()); }
};

TEST_F(HelpFile, TopicsFoundWithoutRegardToCaseAndByTheirStart)
{
    // Two '#' lines in a row share the text below them, so "sin" and "cos" give the same lines.
    // The bare '#' at the end closes the last topic.
    write("preamble\n#views\nthe views\n#sin\n#cos\ntrig\nmore\n#;\nsemi\n#\n");
    char text[HELP_TEXT_SIZE];
    struct Row { const char *key; int result; const char *text; };
    // A key may be shorter than the topic's name but not longer: "view" finds "views", "viewsx"
    // finds nothing.
    const Row rows[] = {
        {"Views", HELP_FOUND, "the views\n"}, {"view", HELP_FOUND, "the views\n"},
        {"cos", HELP_FOUND, "trig\nmore\n"},  {"SIN", HELP_FOUND, "trig\nmore\n"},
        {";", HELP_FOUND, "semi\n"},          {"tan", HELP_MISSING, ""},
        {"viewsx", HELP_MISSING, ""},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(help_lookup(path.c_str(), r.key, text, sizeof text), r.result) << r.key;
        EXPECT_STREQ(text, r.text) << r.key;
    }
    EXPECT_EQ(help_lookup("no-such-help-file.hlp", "x", text, sizeof text), HELP_NO_FILE);
}

TEST_F(HelpFile, LastTopicWithoutClosingLineIsCorrupted)
{
    // The next '#' line closes "a", while "b" runs into the end of the file.
    write("#a\nalpha\n#b\nbeta\n");
    char text[HELP_TEXT_SIZE];
    EXPECT_EQ(help_lookup(path.c_str(), "a", text, sizeof text), HELP_FOUND);
    EXPECT_EQ(help_lookup(path.c_str(), "b", text, sizeof text), HELP_CORRUPTED);
    // With no text and no closing line after the stacked headings, even "a" runs into the end.
    write("#a\n#b\n");
    EXPECT_EQ(help_lookup(path.c_str(), "a", text, sizeof text), HELP_CORRUPTED);
}

TEST_F(HelpFile, LongTopicIsCutToTheBuffer)
{
    std::string body;
    for (int i = 0; i < 200; i++)
        body += "line " + std::to_string(i) + " of a long topic that fills the window\n";
    write("#long\n" + body + "#\n");
    // Room for 99 characters and the terminator; a cut topic still counts as found.
    char text[100];
    EXPECT_EQ(help_lookup(path.c_str(), "long", text, sizeof text), HELP_FOUND);
    EXPECT_EQ(std::string(text), body.substr(0, 99));
    // a 200-character line arrives in pieces and is kept whole
    std::string wide(200, 'w');
    write("#wide\n" + wide + "\n#\n");
    char big[HELP_TEXT_SIZE];
    EXPECT_EQ(help_lookup(path.c_str(), "wide", big, sizeof big), HELP_FOUND);
    EXPECT_EQ(std::string(big), wide + "\n");
}

}  // namespace
