// The scene export's question when X has no file yet (Yes saves through the
// front end's Save item, No or a cancelled save gives the fallback line),
// names that cannot be quoted, square mode, and a device that fills up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/settings.h"
#include "formats/exports.h"
#include "tests/unit/format_fixtures.h"
#include "formats/file_types.h"

namespace {

std::string said, asked, save_to;
int answer;
void tap(const char *text) { said += text; }
int ask(const char *l1, const char *l2)
{
    asked = std::string(l1) + "|" + l2;
    return answer;
}
void save_item()
{
    if (!save_to.empty())
        save_cmd(save_to.c_str());
}

void touch(const std::string &p)
{
    FILE *f = fopen(p.c_str(), "w");
    ASSERT_TRUE(f) << p;
    fclose(f);
}

int has_line(const std::string &text, const std::string &line)
{
    return text.find("\n" + line + "\n") != std::string::npos;
}

class PovScene : public testing::Test {
  protected:
    Scratch scratch;
    void SetUp() override
    {
        hooks_reset();
        hooks.msg_tap = tap;
        hooks.ask_yes_no = ask;
        hooks.save_hf_item = save_item;
        settings_defaults();
        stack_init(4);
        last_load_path[0] = last_save_path[0] = '\0';
        said.clear();
        asked.clear();
        save_to.clear();
        answer = 0;
        ASSERT_TRUE(scratch.dir[0]);
    }
    void TearDown() override
    {
        last_load_path[0] = last_save_path[0] = '\0';
        stack_init(4);
        settings_defaults();
        hooks_reset();
    }
    std::string path(const char *name) { return scratch.path(name); }
    void push_field(int w, int h)
    {
        HF hf;
        memset(&hf, 0, sizeof hf);
        ASSERT_EQ(hf_new(&hf, w, h, "f"), 0);
        stack_push_hf(&hf);
    }
};

TEST_F(PovScene, AsksOnlyWhenXHasNoFileAndYesSavesIt)
{
    std::string scene = path("s.pov");
    // An empty stack: no question, the fallback line.
    EXPECT_EQ(savepov(scene.c_str()), 0);
    EXPECT_EQ(asked, "");
    EXPECT_TRUE(has_line(slurp(scene), "   /*Unknown type*/gif \"NoName.unk\""));
    // X without a file, answered No.
    push_field(8, 8);
    EXPECT_EQ(savepov(scene.c_str()), 0);
    EXPECT_EQ(asked, "No file name for height field|Save height field?");
    EXPECT_TRUE(has_line(slurp(scene), "   /*Unknown type*/gif \"NoName.unk\""));
    // Yes, and the save is cancelled: still the fallback line.
    answer = 1;
    EXPECT_EQ(savepov(scene.c_str()), 0);
    EXPECT_TRUE(has_line(slurp(scene), "   /*Unknown type*/gif \"NoName.unk\""));
    // Yes, and the save writes a file: the scene names it.
    save_to = path("Hf.PNG");
    EXPECT_EQ(savepov(scene.c_str()), 0);
    EXPECT_TRUE(has_line(slurp(scene), "   png \"" + save_to + "\"")) << slurp(scene);
    EXPECT_EQ(slurp(save_to).substr(1, 3), "PNG");
    EXPECT_EQ(std::string(last_save_path), save_to);
    // Once a file is known, nothing is asked again.
    asked.clear();
    EXPECT_EQ(savepov(scene.c_str()), 0);
    EXPECT_EQ(asked, "");
}

TEST_F(PovScene, NamesThatCannotStandInQuotesAreRefused)
{
    push_field(4, 4);
    std::string scene = path("s.pov");
    for (const char *bad : {"a\tb.png", "a\nb.png", "a\x7f.png", "say\"x\".png"}) {
        std::string name = path(bad);
        touch(name);
        strcpy(last_save_path, name.c_str());
        said.clear();
        EXPECT_EQ(savepov(scene.c_str()), 1) << bad;
        EXPECT_NE(said.find("savepov error:"), std::string::npos);
        EXPECT_NE(access(scene.c_str(), F_OK), 0);
    }
    // Blanks, backslashes and other punctuation are written as they stand.
    std::string hill = path("my maps\\hill #2.PGM");
    touch(hill);
    strcpy(last_save_path, hill.c_str());
    EXPECT_EQ(savepov(scene.c_str()), 0);
    EXPECT_TRUE(has_line(slurp(scene), "   pgm \"" + hill + "\""));
    EXPECT_EQ(std::string(last_save_path), hill);
}

// A remembered file POV-Ray cannot use is told about once, and the scene
// goes on as with no file: the question, then the file the save wrote.
TEST_F(PovScene, AFileItCannotUseIsToldAndAskedAbout)
{
    push_field(8, 8);
    std::string scene = path("s.pov"), mat = path("m.mat");
    strcpy(last_save_path, mat.c_str());
    answer = 1;
    save_to = path("hf.pg8");
    EXPECT_EQ(savepov(scene.c_str()), 0);
    EXPECT_EQ(said, "Warning: POV-Ray cannot use " + mat +
                        " as a height field (a .mat file); it reads png, tga, gif, pot, "
                        "pgm, pg8 and bmp files.\n"
                        "Writing " + save_to + ": [8 x 8]\nWriting PGM binary...\n");
    EXPECT_EQ(asked, "No file name for height field|Save height field?");
    EXPECT_TRUE(has_line(slurp(scene), "   pgm \"" + save_to + "\"")) << slurp(scene);
    // Saved once more to the same file it cannot use: told once, the
    // fallback line.
    strcpy(last_save_path, mat.c_str());
    save_to = mat;
    said.clear();
    EXPECT_EQ(savepov(scene.c_str()), 0);
    EXPECT_EQ(said.find("Warning"), said.rfind("Warning")) << said;
    EXPECT_TRUE(has_line(slurp(scene), "   /*Unknown type*/gif \"NoName.unk\""));
}

TEST_F(PovScene, SquareModeKeepsTheViewAsItIs)
{
    push_field(256, 128);
    strcpy(last_save_path, "w.png");
    std::string scene = path("s.pov");
    square_mode = 1;
    EXPECT_EQ(savepov(scene.c_str()), 0);
    square_mode = 0;
    std::string s = slurp(scene);
    EXPECT_TRUE(has_line(s, "   location <0.000000,1.600000,-3.200000>")) << s;
    EXPECT_TRUE(has_line(s, "   <100.000000,20.000000,-100.000000>"));
    EXPECT_TRUE(has_line(s, "   scale <  2.000000, 1.000000, 2.000000>"));
}

TEST_F(PovScene, AFullDeviceFailsWithItsName)
{
    EXPECT_EQ(savepov("/dev/full"), 1);
    EXPECT_NE(said.find("/dev/full"), std::string::npos) << said;
}

}  // namespace
