// File formats: writers that fail must say so and name the file, every
// 16-bit and 8-bit code survives a load and a save, and the path components.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "formats/file_name.h"
#include "formats/file_types.h"
#include "formats/hf_files.h"
#include "tests/unit/format_fixtures.h"

namespace {

// Filled by tap() through hooks.msg_tap. tap() only appends, so a test clears this before the call
// whose message it looks at.
std::string said;
void tap(const char *text) { said += text; }

// Runs eight writers against two bad targets. /dev/full is the Linux device that opens normally
// and then refuses data with "no space left", so it reaches the error paths behind a successful
// open.
TEST(FormatWriters, FailuresAreReportedWithTheFileName)
{
    hooks_reset();
    hooks.msg_tap = tap;
    HF hf = ramp(300, 200);   // larger than a stdio buffer
    for (const auto &w : writers) {
        SCOPED_TRACE(w.name);
        // A missing folder fails at the open, a full disk at the writes or
        // the close.
        for (const char *path : {"/nonexistent-folder/x.out", "/dev/full"}) {
            // Without this, a path reported in an earlier round could satisfy the search below.
            said.clear();
            EXPECT_EQ(w.write(hf, path), 1) << path;
            EXPECT_NE(said.find(path), std::string::npos) << said;
        }
    }
    hf_free(&hf);
    hooks_reset();
}

// Goes through save_cmd instead of a writer, to see that the writer's failure reaches the
// command's return value and that the message still names the file.
TEST(FormatWriters, SaveCommandFailsWhenTheWriterFails)
{
    hooks_reset();
    hooks.msg_tap = tap;
    stack_init(4);
    HF hf = ramp(8, 8);
    stack_push_hf(&hf);
    said.clear();
    EXPECT_NE(save_cmd("/nonexistent-folder/t.png"), 0);
    EXPECT_NE(said.find("/nonexistent-folder/t.png"), std::string::npos);
    EXPECT_EQ(load_cmd("/nonexistent-folder/t.png"), 1);
    // Only the record pushed above is there: the failed load has added nothing to the stack.
    EXPECT_EQ(stack_run_length(), 1);
    stack_init(4);
    hooks_reset();
}

std::string alerted;
// Joins the three text lines and the button with '|', so one comparison covers the whole alert.
// Null lines count as empty, but button is used unchecked and must not be null.
void alert_tap(const char *a, const char *b, const char *c, const char *button)
{
    alerted = std::string(a ? a : "") + "|" + (b ? b : "") + "|" + (c ? c : "") + "|" + button;
}

// One record passes through a chain of saves and loads, and each step relies on the paths and the
// name left by the one before, so the order matters.
TEST(FileTypes, RemembersPathsAndAlertsOnRange)
{
    hooks_reset();
    hooks.alert = alert_tap;
    stack_init(4);
    Scratch s;
    ASSERT_TRUE(s.dir[0]);
    HF hf = ramp(4, 4);
    // 1.5 lies above 1, which the PNG save refuses, while the MAT save further down accepts the
    // same record.
    hf.data[3] = 1.5f;
    hf_minmax_of(&hf);
    stack_push_hf(&hf);
    // The two paths are globals that an earlier test may have set. They start empty so that the
    // check after the refused save means something.
    last_load_path[0] = last_save_path[0] = '\0';
    alerted.clear();
    EXPECT_EQ(save_cmd(s.path("x.png").c_str()), 1);
    EXPECT_EQ(alerted, "Error: out of range. Use NORM to bring data into 0..1 range|"
                       "or save in MAT or OCT formats to preserve full range.||OK");
    EXPECT_STREQ(last_save_path, "");   // refused before anything was tried
    EXPECT_EQ(save_cmd("a.p"), 1);
    EXPECT_EQ(alerted, "File type not recognized.|||OK");
    std::string m = s.path("x.mat");
    EXPECT_EQ(save_cmd(m.c_str()), 0);
    EXPECT_EQ(std::string(last_save_path), m);
    EXPECT_EQ(std::string(last_load_path), m);
    // Saving renames X to the file name without its folder.
    EXPECT_STREQ(HF_X->name, "x.mat");
    // A failed load leaves the paths as they were; a load sets both.
    EXPECT_EQ(load_cmd(s.path("none.mat").c_str()), 1);
    EXPECT_EQ(std::string(last_load_path), m);
    EXPECT_EQ(load_cmd(m.c_str()), 0);
    // 1.5 is exact in binary floating point, so the comparison can ask for equality after the trip
    // through the file.
    EXPECT_EQ(HF_X->data[3], 1.5f);
    // A failing writer still renames X and remembers the path.
    EXPECT_EQ(save_cmd("/nonexistent-folder/y.mat"), 1);
    EXPECT_STREQ(last_save_path, "/nonexistent-folder/y.mat");
    EXPECT_STREQ(HF_X->name, "y.mat");
    stack_init(4);
    hooks_reset();
}

// Every code a file can hold comes back as the same code after a load and
// a save; the files are compared byte for byte.
TEST(FormatRoundTrips, EveryCodeSurvivesLoadAndSave)
{
    hooks_reset();
    Scratch s;
    ASSERT_TRUE(s.dir[0]);
    // 256 x 256 samples whose 16-bit codes are 0..65535, each once.
    HF codes;
    ASSERT_EQ(hf_new(&codes, 256, 256, "codes"), 0);
    for (int n = 0; n < 65536; n++)
        codes.data[n] = (float)(n / 65535.0);
    const struct { const char *ext; int (*read)(HF *, const char *); Writer write; int bits; } kinds[] = {
        {"png", read_png, write_png, 16}, {"png", read_png, write_png, 12},
        {"png", read_png, write_png, 8},  {"pot", read_pot, write_pot, 16},
        {"pot", read_pot, write_pot, 5},  {"pgm", read_pgm, write_pgm_ascii, 16},
        {"pg8", read_pgm, write_pgm_bin, 16}, {"tga", read_tga, write_tga, 16},
        {"gif", read_pgm, write_gif, 16},
    };
    int saved_bits = sigbits;
    for (const auto &k : kinds) {
        SCOPED_TRACE(std::string(k.ext) + " " + std::to_string(k.bits));
        sigbits = k.bits;
        std::string a = s.path((std::string("a.") + k.ext).c_str());
        std::string b = s.path((std::string("b.") + k.ext).c_str());
        ASSERT_EQ(k.write(codes, a.c_str()), 0);
        HF back;
        memset(&back, 0, sizeof back);
        ASSERT_EQ(k.read(&back, a.c_str()), 0);
        ASSERT_EQ(back.xsize, 256);
        ASSERT_EQ(k.write(back, b.c_str()), 0);
        EXPECT_EQ(slurp(a), slurp(b));
        hf_free(&back);
    }
    sigbits = saved_bits;
    hf_free(&codes);
}

// A sample that is no finite number is written exactly as a 0 would be,
// by every writer that stores codes and by the triangle export, at either
// PNG depth; the sanitizer build sees no undefined conversion on the way.
TEST(FormatWriters, NonFiniteSamplesAreWrittenAsZero)
{
    hooks_reset();
    Scratch s;
    ASSERT_TRUE(s.dir[0]);
    const float odd[] = {NAN, INFINITY, -INFINITY, 0.5f, -NAN, 1.0f, 0.25f, 0.0f};
    HF with, zeros;
    ASSERT_EQ(hf_new(&with, 4, 2, "odd"), 0);
    ASSERT_EQ(hf_new(&zeros, 4, 2, "odd"), 0);
    for (int i = 0; i < 8; i++) {
        with.data[i] = odd[i];
        zeros.data[i] = std::isfinite(odd[i]) ? odd[i] : 0.0f;
    }
    std::vector<Named_writer> coded = {{"raw", write_raw}};
    for (const auto &w : writers)
        if (strcmp(w.name, "oct") && strcmp(w.name, "mat"))
            coded.push_back(w);
    int saved_bits = sigbits;
    for (int bits : {16, 8}) {
        sigbits = bits;
        for (const auto &w : coded) {
            SCOPED_TRACE(std::string(w.name) + " " + std::to_string(bits));
            std::string a = s.path("a.out"), b = s.path("b.out");
            ASSERT_EQ(w.write(with, a.c_str()), 0);
            ASSERT_EQ(w.write(zeros, b.c_str()), 0);
            EXPECT_EQ(slurp(a), slurp(b));
        }
    }
    sigbits = saved_bits;
    hf_free(&with);
    hf_free(&zeros);
    hooks_reset();
}

TEST(FileName, SplitsAtEverySeparator)
{
    // The folder keeps its separator, which can be '/', '\\', ':' or '#'. Only the last dot after
    // it splits off the extension: "a.b.pgm" gives "a.b" and "pgm", and the dot in "dir.d/" does
    // not count. A final dot belongs to neither part.
    const struct { const char *path, *folder, *name, *ext; } rows[] = {
        {"terrain.png", "", "terrain", "png"},
        {"c:\\work\\a.b.pgm", "c:\\work\\", "a.b", "pgm"},
        {"dir.d/noext", "dir.d/", "noext", ""},
        {"res.dat#item", "res.dat#", "item", ""},
        {"a:b.", "a:", "b", ""},
        {"", "", "", ""},
    };
    for (const auto &r : rows) {
        char folder[32], name[32], ext[32];
        path_split(r.path, folder, sizeof folder, name, sizeof name, ext, sizeof ext);
        EXPECT_STREQ(folder, r.folder) << r.path;
        EXPECT_STREQ(name, r.name) << r.path;
        EXPECT_STREQ(ext, r.ext) << r.path;
        EXPECT_STREQ(path_extension(r.path), r.ext) << r.path;
    }
    // Four bytes hold three characters and the terminator, so "longname" is cut to "lon". A null
    // buffer with size 0 skips that part.
    char small[4];
    path_split("folder/longname.ext", nullptr, 0, small, sizeof small, nullptr, 0);
    EXPECT_STREQ(small, "lon");
}

}  // namespace
