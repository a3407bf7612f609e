// Choosing the file name of a view dump.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/hooks.h"
#include "engine/msg.h"
#include "frontend/dump_name.h"

namespace {

// Tests how a dump's file name and extension are chosen, with a set of strings standing in for the
// disk. The chooser asks is_taken whether a numbered name exists, so a test fills the set first
// and then calls choose. The set is global because the callback receives only the name, and SetUp
// empties it so that no test sees another's files.
std::set<std::string> taken;
int is_taken(const char *p) { return taken.count(p) != 0; }

struct DumpName : ::testing::Test {
    char out[DUMP_NAME_SIZE], ext[DUMP_EXT_SIZE];
    void SetUp() override
    {
        hooks_reset();
        msg_clear();
        taken.clear();
    }
    // A null given name asks for a numbered one built from root and type. The result lands in out
    // and ext.
    int choose(const char *given, const char *root = "MKdmp", const char *type = "pcx")
    {
        return dump_name_choose(given, root, type, is_taken, out, ext);
    }
};

TEST_F(DumpName, GivenNames)
{
    struct Row { const char *given, *type, *name, *ext; };
    // An extension in the given name wins over the type and keeps its case. A trailing dot is not
    // doubled, and the dot in "dir.d/shot" belongs to the directory, so the type is still added.
    const Row rows[] = {
        {"shot", "pcx", "shot.pcx", "pcx"},
        {"shot.", "pcx", "shot.pcx", "pcx"},
        {"shot.gif", "pcx", "shot.gif", "gif"},
        {"shot.BMP", "gif", "shot.BMP", "BMP"},
        {"dir.d/shot", "tga", "dir.d/shot.tga", "tga"},
        {"Shot", "gif", "Shot.gif", "gif"},
    };
    for (const Row &r : rows) {
        taken.insert(r.name);   // a given name is written over
        ASSERT_EQ(choose(r.given, "MKdmp", r.type), 0) << r.given;
        EXPECT_STREQ(out, r.name);
        EXPECT_STREQ(ext, r.ext);
    }
    EXPECT_EQ(std::string(msg_buffer), "");
}

TEST_F(DumpName, NumberedNamesTakeTheFirstFree)
{
    ASSERT_EQ(choose(nullptr), 0);
    EXPECT_STREQ(out, "MKdmp000.pcx");
    // The gap at 002 must be found although 003 exists: the search takes the lowest free number,
    // not the one after the highest.
    taken = {"MKdmp000.pcx", "MKdmp001.pcx", "MKdmp003.pcx"};
    ASSERT_EQ(choose(nullptr), 0);
    EXPECT_STREQ(out, "MKdmp002.pcx");
    ASSERT_EQ(choose(nullptr, "ab", "gif"), 0);
    EXPECT_STREQ(out, "ab000.gif");
    EXPECT_STREQ(ext, "gif");
    for (int k = 0; k < 1000; k++) {
        char n[32];
        // Three digits are a minimum width, so the number after 999 simply grows to four.
        snprintf(n, sizeof n, "MKdmp%.3d.pcx", k);
        taken.insert(n);
    }
    ASSERT_EQ(choose(nullptr), 0);
    EXPECT_STREQ(out, "MKdmp1000.pcx");
}

TEST_F(DumpName, NumberingStopsAtItsLargestNumber)
{
    // The largest number is itself a valid name, so it has to be taken as well before the choice
    // can fail.
    for (int k = 0; k <= DUMP_NUMBER_MAX; k++) {
        char n[32];
        snprintf(n, sizeof n, "d%.3d.bmp", k);
        taken.insert(n);
    }
    EXPECT_EQ(choose(nullptr, "d", "bmp"), 1);
    // A failed choice leaves an empty name, not the last one tried.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(std::string(msg_buffer), "No free dump name: d000.bmp to d99999.bmp all exist.\n");
}

TEST_F(DumpName, OverlongNamesAndExtensionsAreRefused)
{
    std::string longname(DUMP_NAME_SIZE, 'a');
    EXPECT_EQ(choose(longname.c_str()), 1);
    EXPECT_EQ(std::string(msg_buffer), "Dump name is longer than 255 characters.\n");
    msg_clear();
    // fits alone, but not with the type added
    std::string almost(DUMP_NAME_SIZE - 3, 'a');
    // The name has 253 characters, and ".pcx" brings it to 257, over the limit of 255.
    EXPECT_EQ(choose(almost.c_str()), 1);
    EXPECT_EQ(std::string(msg_buffer), "Dump name is longer than 255 characters.\n");
    msg_clear();
    EXPECT_EQ(choose("shot.extension"), 1);
    EXPECT_EQ(std::string(msg_buffer),
              "Dump name extension extension is longer than 7 characters.\n");
    // Seven characters is the longest extension accepted; the nine of "extension" above are too
    // many.
    EXPECT_EQ(choose("shot.abcdefg"), 0);
    EXPECT_STREQ(ext, "abcdefg");
}

}  // namespace
