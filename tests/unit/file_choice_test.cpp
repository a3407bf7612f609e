// The file selectors' decisions without a screen: which chosen paths can
// be typed as one argument, and the loops that ask again, driven by a fake
// selector, a fake question box and a fake file system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks.h"
#include "engine/msg.h"
#include "frontend/file_choice.h"

namespace {

// Checks which paths are accepted as one typed argument, and how select_loop reacts to a user's
// choices. Fake supplies the callbacks the loop needs: it hands out scripted paths and answers in
// order and records each question, notice and deletion. A test fills the script, calls run, and
// then compares the result, the path and the records. Messages go to the shared buffer, which the
// fixture clears before each test.
TEST(ChosenPath, PathsTheTokenizerWouldChangeAreRefused)
{
    struct Row { const char *path; int check; };
    // Single blanks inside a path are fine, but leading, trailing or doubled ones are refused. A
    // tab or line break counts as a control character, not as a blank.
    const Row rows[] = {
        {"terrain.png", PATH_OK},
        {"/home/u/My Terrain.PNG", PATH_OK},
        {"C:\\DATA\\TERRAIN.PNG", PATH_OK},
        {"", PATH_EMPTY},
        {"a.png;rm x", PATH_SEMICOLON},
        {"a{b}.png", PATH_BRACE},
        {"a}.png", PATH_BRACE},
        {"a,b.png", PATH_COMMA},
        {"two  blanks.png", PATH_BLANKS},
        {" lead.png", PATH_BLANKS},
        {"trail.png ", PATH_BLANKS},
        {"tab\there.png", PATH_CONTROL},
        {"line\nbreak", PATH_CONTROL},
    };
    for (const Row &r : rows)
        EXPECT_EQ(chosen_path_check(r.path), r.check) << r.path;
    EXPECT_STREQ(chosen_path_problem(PATH_SEMICOLON), "A ';' would end the command.");
    EXPECT_STREQ(chosen_path_problem(PATH_OK), "");
}

// A scripted user: each selector opening takes the next path (or gives
// up on an empty one), each question the next answer.
struct Fake {
    std::vector<std::string> picks;
    std::vector<int> answers;
    std::vector<std::string> existing;
    int remove_fails = 0;
    // what happened
    std::vector<std::string> asked, told, removed;
    std::vector<std::string> buttons;
    int opened = 0;
    size_t next_pick = 0, next_answer = 0;

    // The callbacks are static so that they fit plain function pointers; the context pointer leads
    // back to the Fake that run passed in.
    static Fake *of(void *ctx) { return static_cast<Fake *>(ctx); }
    static int select(void *ctx, const char *, char *path, int size, const char *)
    {
        Fake *f = of(ctx);
        f->opened++;
        // An empty pick, or a script that has run out, counts as giving up. The path is left as it
        // was and the script does not advance, so a further opening would give up too.
        if (f->next_pick >= f->picks.size() || f->picks[f->next_pick].empty())
            return 0;
        snprintf(path, (size_t)size, "%s", f->picks[f->next_pick++].c_str());
        return 1;
    }
    static int exists(void *ctx, const char *path)
    {
        for (const std::string &e : of(ctx)->existing)
            if (e == path)
                return 1;
        return 0;
    }
    static int ask(void *ctx, const char *line, const char *b1, const char *b2, const char *b3,
                   int, int, int)
    {
        Fake *f = of(ctx);
        f->asked.push_back(line);
        f->buttons.push_back(std::string(b1) + "/" + b2 + "/" + b3);
        // Without a scripted answer the third button is pressed. That is Cancel in each question
        // tested here, so an unexpected question ends the loop instead of repeating it.
        return f->next_answer < f->answers.size() ? f->answers[f->next_answer++] : 3;
    }
    static void tell(void *ctx, const char *l1, const char *l2)
    {
        of(ctx)->told.push_back(std::string(l1) + " | " + l2);
    }
    static int remove(void *ctx, const char *path)
    {
        // The attempt is recorded even when it is set to fail.
        of(ctx)->removed.push_back(path);
        return of(ctx)->remove_fails;
    }
    int run(int kind, char *path, int size = 256)
    {
        // The members are filled by position, so this order must match the declaration of
        // Select_io.
        Select_io io = {this, select, exists, ask, tell, remove};
        return select_loop(&io, kind, "Title", path, size, nullptr);
    }
};

struct SelectLoop : ::testing::Test {
    char path[256] = "";
    void SetUp() override
    {
        hooks_reset();
        msg_clear();
    }
};

TEST_F(SelectLoop, MustExistAcceptsAnExistingFileAtOnce)
{
    Fake f;
    f.picks = {"a.png"};
    f.existing = {"a.png"};
    EXPECT_EQ(f.run(SELECT_MUST_EXIST, path), 1);
    EXPECT_STREQ(path, "a.png");
    EXPECT_TRUE(f.asked.empty());
}

TEST_F(SelectLoop, MissingFileAnswers)
{
    // OK and Cancel give up; Try again opens the selector once more.
    struct Row { std::vector<int> answers; int result; int opened; };
    // Each row gives the button pressed, the result and the number of openings. Only button 2
    // opens the selector again, and the second pick then exists, so no second question follows.
    const Row rows[] = {{{1}, 0, 1}, {{3}, 0, 1}, {{2}, 1, 2}};
    for (const Row &r : rows) {
        Fake f;
        f.picks = {"gone.png", "here.png"};
        f.existing = {"here.png"};
        f.answers = r.answers;
        EXPECT_EQ(f.run(SELECT_MUST_EXIST, path), r.result);
        EXPECT_EQ(f.opened, r.opened);
        // Must stop the test on failure, since the next lines index the first question.
        ASSERT_EQ(f.asked.size(), 1u);
        EXPECT_EQ(f.asked[0], "Can't find gone.png");
        EXPECT_EQ(f.buttons[0], "OK/Try again/Cancel");
    }
}

TEST_F(SelectLoop, SaveAnswers)
{
    // A missing file is taken at once; an existing one asks: Yes takes it,
    // No opens the selector again, Cancel gives up.
    struct Row { std::vector<int> answers; int result; const char *path; int opened; };
    // After Cancel the path still holds the picked "old.gif", so a caller must go by the result
    // and not by whether the path is filled.
    const Row rows[] = {{{1}, 1, "old.gif", 1}, {{2}, 1, "new.gif", 2}, {{3}, 0, "old.gif", 1}};
    for (const Row &r : rows) {
        Fake f;
        f.picks = {"old.gif", "new.gif"};
        f.existing = {"old.gif"};
        f.answers = r.answers;
        EXPECT_EQ(f.run(SELECT_SAVE, path), r.result);
        EXPECT_STREQ(path, r.path);
        EXPECT_EQ(f.opened, r.opened);
        EXPECT_EQ(f.asked[0], "old.gif already exists. Overwrite?");
        EXPECT_EQ(f.buttons[0], "Yes/No/Cancel");
    }
    Fake f;
    f.picks = {"fresh.gif"};
    // The fake has no existing files here, so the name is taken without a question.
    EXPECT_EQ(f.run(SELECT_SAVE, path), 1);
    EXPECT_TRUE(f.asked.empty());
}

TEST_F(SelectLoop, LogAnswers)
{
    // Append keeps the file, Overwrite deletes it first, Cancel gives up.
    struct Row { int answer; int result; size_t removed; };
    // Answer 2 is the only one that deletes. Both 1 and 2 accept the path, so the result alone
    // does not tell appending from overwriting.
    const Row rows[] = {{1, 1, 0}, {2, 1, 1}, {3, 0, 0}};
    for (const Row &r : rows) {
        Fake f;
        f.picks = {"mox.log"};
        f.existing = {"mox.log"};
        f.answers = {r.answer};
        EXPECT_EQ(f.run(SELECT_LOG, path), r.result);
        EXPECT_EQ(f.removed.size(), r.removed);
        EXPECT_EQ(f.asked[0], "mox.log already exists");
        EXPECT_EQ(f.buttons[0], "Append/Overwrite/Cancel");
    }
    // A deletion that succeeds leaves no message.
    EXPECT_EQ(std::string(msg_buffer), "");
    Fake missing;
    missing.picks = {"new.log"};
    EXPECT_EQ(missing.run(SELECT_LOG, path), 1);
    EXPECT_TRUE(missing.asked.empty());
}

TEST_F(SelectLoop, FailedOverwriteDeleteIsReported)
{
    Fake f;
    f.picks = {"locked.log"};
    f.existing = {"locked.log"};
    f.answers = {2};
    f.remove_fails = 1;
    // The choice still succeeds when the old log cannot be deleted; the user only learns that it
    // will be appended to.
    EXPECT_EQ(f.run(SELECT_LOG, path), 1);
    EXPECT_EQ(std::string(msg_buffer),
              "Could not delete locked.log: the log goes on at its end.\n");
}

TEST_F(SelectLoop, UntypablePathIsRefusedAndTheSelectorReopens)
{
    for (int kind : {SELECT_MUST_EXIST, SELECT_SAVE, SELECT_LOG}) {
        Fake f;
        f.picks = {"a.png;quit", "a.png"};
        f.existing = {"a.png"};
        // Pressing the first button accepts the existing file when saving (Yes) or logging
        // (Append). With SELECT_MUST_EXIST no question comes up and the answer goes unused.
        f.answers = {1};
        EXPECT_EQ(f.run(kind, path), 1);
        EXPECT_EQ(f.opened, 2);
        // One notice for two openings: the bad path is explained once, before any question about
        // the file, and the second pick passes.
        ASSERT_EQ(f.told.size(), 1u);
        EXPECT_EQ(f.told[0], "Can't use a.png;quit | A ';' would end the command.");
        EXPECT_STREQ(path, "a.png");
    }
    Fake giveup;
    // The empty second pick closes the reopened selector, so a refused path can still be followed
    // by giving up.
    giveup.picks = {"x,y.png", ""};
    EXPECT_EQ(giveup.run(SELECT_SAVE, path), 0);
    EXPECT_EQ(giveup.told.size(), 1u);
}

TEST_F(SelectLoop, ChosenPathKeepsItsCase)
{
    Fake f;
    // Upper case throughout, so any folding to lower case would show in the comparison and would
    // also miss the existing file.
    f.picks = {"C:\\DATA\\TERRAIN.PNG"};
    f.existing = {"C:\\DATA\\TERRAIN.PNG"};
    EXPECT_EQ(f.run(SELECT_MUST_EXIST, path), 1);
    EXPECT_STREQ(path, "C:\\DATA\\TERRAIN.PNG");
}

}  // namespace
