// The vocabulary's order and minimums decide every abbreviation; this
// table is written out independently of the dispatcher's.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "command/vocabulary.h"
#include "engine/keywords.h"

namespace {

// Pins the command table against a separately written list of words and minimum lengths, then
// checks the lookups that depend on it. The first matching row wins, so both the order and the
// minimums decide what an abbreviation means. A typed word matches when it has at least the
// minimum number of letters and agrees with the table word, ignoring case, over the shorter of the
// two lengths. Any change to the table's order or minimums has to be repeated in this list.
const char *const expected_order =
    "sample 3 tick 3 tock 3 rescale 3 clipfromto 5 clip 4 random 3 hmf 3 rmf2 4 rmf1 3 "
    "turbulence 4 zero 4 const 5 delta 5 yslope 3 zedge 3 rotate 4 gauss 3 ring 4 crater 2 "
    "cfillarray 3 ffhp 4 fflp 4 ffbp 4 ffbr 4 hpf 3 lpf 3 bpf 3 brf 3 plasma 4 erode 5 "
    "fillbasin 3 flowmap 4 fsynth 2 fft 3 ifft 3 smooth 2 flattop 4 add 3 sub 3 mul 3 div 3 "
    "exp 3 rmag 4 comneg 4 comxneg 5 comxpos 4 compos 3 atan2 5 cadd 4 csub 4 cmul 4 cdiv 4 "
    "+ 1 - 1 * 1 / 1 ^ 1 invert 3 pow 3 abs 3 sin 3 cos 3 log 3 asin 4 acos 4 tan 3 atan 4 "
    "modulus 3 discrete 3 floor 4 ceiling 4 csin 4 ccos 4 cinvert 4 diff 4 dif2 4 shift 4 "
    "blocken 7 lslope 4 lcurve 4 nsmooth 3 list 1 last 2 palette 3 setmacro 4 unsetmacro 5 "
    "set 3 seed 2 ls 2 dir 3 gls 3 gdir 3 savepov 7 load 3 saveorb 7 save 3 getpalette 4 "
    "run 3 rm 2 del 3 startlog 4 stoplog 4 view3d 1 dump 4 forward 4 back 4 up 1 down 4 "
    "right 3 left 2 light 5 eye 3 lookat 4 fov 3 tshow 3 show 1 equalize 2 histogram 4 "
    "hshift 3 normalize 3 peak 2 translate 4 tile? 5 negate 3 reflectx 3 reflecty 3 pop 3 "
    "dup 3 swap 3 copy 4 paste 5 cswap 2 cjoin 2 csplit 3 cdiff 4 cint 4 cmag 4 cpolar 4 "
    "crect 4 rot3 4 rot4 4 rotn 4 rot 3 joinx 5 joiny 5 half 3 double 4 twist 4 cwarp 4 "
    "bloom 4 clear 5 name 3 author 2 warranty 3 beep 3 print 3 cd.. 4 cd 2 sleep 5 wait 1 "
    "quit 4 for 3 do 2 version 3";

TEST(Vocabulary, OrderAndMinimumsAsListed)
{
    std::istringstream in(expected_order);
    std::string word;
    int min, i = 0;
    while (in >> word >> min) {
        // Stops before reading past the end of the table when the list is longer; the count after
        // the loop catches the opposite case.
        ASSERT_LT(i, vocabulary_size) << "table ends before " << word;
        // The right side is a std::string, so the text is compared and not the pointers.
        EXPECT_EQ(vocabulary[i].word, word) << "row " << i;
        EXPECT_EQ(vocabulary[i].min, min) << word;
        i++;
    }
    EXPECT_EQ(i, vocabulary_size);
    EXPECT_EQ(vocabulary_size + 2, 167);   // with "help" and "?" tested first
}

TEST(Vocabulary, AbbreviationsResolve)
{
    // Extra letters do not prevent a match, so a longer word that misses its own minimum can fall
    // to a shorter one: "dou" is too short for "double" (4) and gives "do", while "doub" reaches
    // "double", which stands earlier. In the same way "savep" gives "save", and "-5" gives "-".
    // "shi" finds nothing, being too short for "shift" and different from "show" at the third
    // letter.
    struct { const char *typed, *word; } rows[] = {
        {"v", "view3d"},   {"s", "show"},       {"u", "up"},         {"l", "list"},
        {"w", "wait"},     {"la", "last"},      {"se", "seed"},      {"set", "set"},
        {"sh", "show"},    {"shi", nullptr},    {"shif", "shift"},   {"sm", "smooth"},
        {"cr", "crater"},  {"do", "do"},        {"rmf", "rmf1"},     {"rot", "rot"},
        {"rota", "rotate"}, {"tile", nullptr},  {"tile?", "tile?"},  {"blocke", nullptr},
        {"blocken", "blocken"}, {"rma", "rm"}, {"rmag", "rmag"},   {"delt", "del"},
        {"delta", "delta"}, {"del", "del"},     {"dou", "do"},     {"doub", "double"},
        {"savep", "save"}, {"savepov", "savepov"}, {"HMF", "hmf"},   {"randomize", "random"},
        {"clipf", "clipfromto"}, {"clip", "clip"}, {"atan2", "atan2"}, {"atan", "atan"},
        {"cd..", "cd.."},  {"cd..x", "cd.."},   {"cd", "cd"},        {"forw", "forward"},
        {"for", "for"},    {"lslo", "lslope"},  {"ls", "ls"},        {"setm", "setmacro"},
        {"-5", "-"},       {"--5", "-"},        {"+0.5", "+"},       {"zzz", nullptr},
        {"ro", nullptr},   {"rot3", "rot3"},    {"rotn", "rotn"},    {"d", nullptr},
    };
    for (auto &r : rows) {
        const Vocab_row *row = vocab_find(r.typed);
        if (!r.word)
            EXPECT_EQ(row, nullptr) << r.typed << " -> " << (row ? row->word : "");
        else {
            // Ends the test on a missing row, because the next check reads through the pointer.
            ASSERT_NE(row, nullptr) << r.typed;
            EXPECT_STREQ(row->word, r.word) << r.typed;
        }
    }
}

TEST(Vocabulary, OperatorsUseTheSameMinimums)
{
    // The second argument is the full word, whose minimum comes from the table: four letters
    // suffice for "comxpos" but not for "comxneg".
    EXPECT_EQ(word_is("comx", "comxpos"), 1);
    EXPECT_EQ(word_is("comxp", "comxpos"), 1);
    EXPECT_EQ(word_is("comxn", "comxneg"), 1);
    EXPECT_EQ(word_is("comx", "comxneg"), 0);   // needs five letters
    EXPECT_EQ(word_is("ffh", "ffhp"), 0);
    EXPECT_EQ(word_is("hpfilter", "hpf"), 1);
    // A word that is not in the table has no minimum and never matches.
    EXPECT_EQ(word_is("x", "nosuchword"), 0);
}

}  // namespace
