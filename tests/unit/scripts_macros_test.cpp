// Scripts, loops and macros where the order of events matters: keys that
// arrive in the middle of a script, idle steps one at a time, exact file
// bytes (CR LF, no final line end, over-long lines), and the state that
// must be back to rest afterwards (command stack, macro and loop depth).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "command/enter.h"
#include "command/executor.h"
#include "command/filesys.h"
#include "command/log.h"
#include "command/loops.h"
#include "command/macros.h"
#include "command/script.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"

namespace {

// Everything sent through msg_tap is gathered here in order, echoed commands included, so a test
// can compare a whole dialogue with one string. Tests clear it to leave their setup out of the
// comparison.
std::string output;
std::string key_trigger;   // the key becomes visible once the output holds this
int keys_waiting;
int key_polls;

void tap(const char *text) { output += text; }

// The key's arrival is tied to the output instead of to time, so it falls at the same point in
// each run. The trigger clears itself when it matches; otherwise the same old text would raise a
// new key at the next poll. Polling does not use the key up; trigger_key_read does that.
int trigger_key_hit()
{
    key_polls++;
    if (!key_trigger.empty() && output.find(key_trigger) != std::string::npos) {
        key_trigger.clear();
        keys_waiting = 1;
    }
    return keys_waiting;
}

// Takes the waiting key, so the next poll reports none unless the trigger has matched again. With
// no key waiting it returns 0.
int trigger_key_read()
{
    int k = keys_waiting ? 'x' : 0;
    keys_waiting = 0;
    return k;
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        n++;
    return n;
}

// Gives each test its own temporary directory as working directory, so scripts and logs can be
// named without a path. The interpreter's state is global, so SetUp puts hooks and settings back,
// and TearDown checks that the command stack, macro depth and loop depth have returned to zero.
class Language : public ::testing::Test {
protected:
    char old_dir[4096];
    char dir[64];

    void SetUp() override
    {
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        snprintf(dir, sizeof dir, "/tmp/mox-lang-XXXXXX");
        // mkdtemp fills in the X's within dir itself, so from here on dir holds the real name that
        // TearDown removes.
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_EQ(chdir(dir), 0);
        hooks_reset();
        settings_defaults();
        // The stack outlives a single test, so it is set up only when there is none yet.
        if (!hf_stack)
            stack_init(4);
        hooks.msg_tap = tap;
        hooks.key_hit = trigger_key_hit;
        hooks.key_read = trigger_key_read;
        output.clear();
        key_trigger.clear();
        keys_waiting = 0;
        key_polls = 0;
    }

    void TearDown() override
    {
        // Whatever a test left open is closed, so the next starts at rest.
        if (script_depth > 0)
            script_interrupt();
        // The log may still be open, as after a test that ends with startlog. It is closed while
        // the temporary directory is still there.
        log_close();
        EXPECT_EQ(cmd_stack_depth(), 0);
        EXPECT_EQ(macro_depth, 0);
        EXPECT_EQ(loop_depth, 0);
        hooks_reset();
        // The process has to step out of the temporary directory before it is removed, and later
        // tests need a working directory that exists.
        ASSERT_EQ(chdir(old_dir), 0);
        std::string rm = std::string("rm -rf ") + dir;
        ASSERT_EQ(system(rm.c_str()), 0);
    }

    // The bytes go out as given, so a test decides itself about CR, LF and a missing final line
    // end. A failed ASSERT here leaves only this helper, not the test that called it.
    static void write_file(const char *name, const std::string &bytes)
    {
        FILE *f = fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    // A file that can't be opened gives an empty string, the same as an empty file.
    static std::string read_file(const char *name)
    {
        std::string s;
        FILE *f = fopen(name, "rb");
        if (!f)
            return s;
        // An int is needed to tell the byte 0xFF from EOF.
        int c;
        while ((c = getc(f)) != EOF)
            s += (char)c;
        fclose(f);
        return s;
    }

    // The way the program starts a script named on its command line.
    static void open_start_script(const char *name)
    {
        // The push comes first because the next line overwrites in_stream. The depth is set by
        // hand, since no "run" command is involved that could count it.
        ASSERT_EQ(stream_push(), 0);
        in_stream = script_open(name);
        ASSERT_NE(in_stream, nullptr);
        script_depth = 1;
    }

    // The command line's idle messages, as many as the scripts need.
    static void idle_steps()
    {
        // The limit of 100 steps turns a script that doesn't end into a failed check instead of a
        // hanging test.
        for (int i = 0; i < 100 && script_depth > 0; i++)
            script_run();
    }
};

// One key ends the inner and the outer script, so i3 and o2 don't appear. The rest of the typed
// line is no part of a script and still runs.
TEST_F(Language, KeyDuringInnerScriptEndsEveryScript)
{
    write_file("outer.txt", "print o1\nrun inner.txt\nprint o2\n");
    write_file("inner.txt", "print i1\nprint i2\nprint i3\n");
    enter_line("set echo_cmd false");
    // The leading line end matters: the echo ">print i2" has a blank before "i2", so only the
    // command's own output matches. The key thus arrives after the command has run, not while it
    // is being echoed.
    key_trigger = "\ni2\n";
    enter_line("run outer.txt; print typed-rest");
    idle_steps();
    EXPECT_EQ(output,
              ">set echo_cmd false\n"
              ">run outer.txt; print typed-rest\n"
              "Reading command file outer.txt\n"
              ">print o1\no1\n"
              ">run inner.txt\n"
              "Reading command file inner.txt\n"
              ">print i1\ni1\n"
              ">print i2\ni2\n"
              "Script interrupted...\n"
              "typed-rest\n");
    EXPECT_EQ(script_depth, 0);
    EXPECT_EQ(stream_top, -1);
    EXPECT_EQ(in_stream, nullptr);
    EXPECT_EQ(keys_waiting, 0) << "the key is used up";
    output.clear();
    enter_line("print after");
    EXPECT_EQ(output, ">print after\nafter\n");
}

// The key is there before the first line is read. The reader then hands over "quit" in place of
// "print one", so neither line of the script shows up.
TEST_F(Language, KeyBetweenIdleStepsIsSeenByTheReaderWhichRunsQuit)
{
    write_file("s.txt", "print one\nprint two\n");
    enter_line("startlog k.log");
    open_start_script("s.txt");
    keys_waiting = 1;
    idle_steps();
    EXPECT_EQ(output,
              ">startlog k.log\nLogging to file k.log\n"
              "Script interrupted...\n>quit\n");
    // The line read but never run is not logged; the quit came through the
    // Enter road with no script open: logged, then the log closed without
    // its trailer.
    EXPECT_EQ(logging, 0);
    std::string log = read_file("k.log");
    // The log's first line is skipped and the rest must match exactly. Were there no line end at
    // all, npos + 1 would wrap to 0 and the whole text would be compared.
    EXPECT_EQ(log.substr(log.find('\n') + 1), "quit\n");
}

TEST_F(Language, LogThatStopsTakingDataSaysSoOnceAndCloses)
{
    // A lambda without captures is needed for a plain function pointer, and it can reach a static
    // but not an ordinary local. The static keeps its value when the test is repeated in one
    // process, hence the separate reset.
    static int alerts;
    alerts = 0;
    hooks.alert = [](const char *l1, const char *, const char *, const char *) {
        alerts += strcmp(l1, "Unable to write log file") == 0;
    };
    write_file("s.txt", "print in-script\nprint more\n");
    echo_cmd = 0;
    enter_line("startlog f.log");
    enter_line("print a");
    // From here on the log's writes fail, as on a full disk; the line
    // is logged before it is echoed, so the message comes first.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // dup2 changes the descriptor beneath the open FILE, so the logging code keeps its log_file
    // pointer and first notices when a write fails. "print a" must have reached f.log before this
    // point, as the check on the file's contents below expects it there.
    ASSERT_GE(dup2(full, fileno(log_file)), 0);
    close(full);
    output.clear();
    enter_line("print b");
    enter_line("run s.txt");
    enter_line("stoplog");
    // The failure is reported once, at "print b". The script's lines then run without another
    // message, and stoplog finds logging already off.
    EXPECT_EQ(output,
              "Unable to write log file: f.log\n>print b\nb\n>run s.txt\n"
              "Reading command file s.txt\n>print in-script\nin-script\n>print more\nmore\n"
              ">quit\n>stoplog\nLogging has not been turned on.\n");
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(logging, 0);
    EXPECT_EQ(log_file, nullptr);
    EXPECT_STREQ(log_menu_label, "Start Lo&g");
    std::string log = read_file("f.log");
    EXPECT_EQ(log.substr(log.find('\n') + 1), "print a\n");
    // A new log works as before.
    output.clear();
    enter_line("startlog g.log");
    EXPECT_EQ(output, ">startlog g.log\nLogging to file g.log\n");
    EXPECT_STREQ(log_menu_label, "Stop Lo&g");
}

// A single key stops both levels. The loop ends after its second pass, "print same-line" on the
// same line is dropped, and the script's next line isn't run.
TEST_F(Language, KeyInLoopInsideScriptStopsLoopThenScript)
{
    write_file("s.txt", "do 5 {print %n}; print same-line\nprint after\n");
    enter_line("set echo_cmd false");
    // Matches a line holding just "2", which the loop prints on its second pass, since %n counts
    // from 1.
    key_trigger = "\n2\n";
    enter_line("run s.txt");
    idle_steps();
    EXPECT_EQ(output,
              ">set echo_cmd false\n>run s.txt\nReading command file s.txt\n"
              ">do 5 {print %n}; print same-line\n1\n2\n"
              "Script interrupted...\n");
    EXPECT_EQ(script_depth, 0);
}

// One script_run carries on through the nested script up to the "quit" that its end produces, then
// returns. The outer script stays open at depth 1, with its saved stream at index 0, until the
// second call prints o2.
TEST_F(Language, EndOfNestedScriptResumesOuterOnlyAtNextIdleStep)
{
    write_file("outer.txt", "print o1\nrun inner.txt\nprint o2\n");
    write_file("inner.txt", "print i1\n");
    settings_defaults();
    echo_cmd = 0;
    open_start_script("outer.txt");
    script_run();
    EXPECT_EQ(output,
              ">print o1\no1\n>run inner.txt\nReading command file inner.txt\n"
              ">print i1\ni1\n>quit\n");
    EXPECT_EQ(script_depth, 1);
    EXPECT_EQ(stream_top, 0);
    output.clear();
    script_run();
    EXPECT_EQ(output, ">print o2\no2\n>quit\n");
    EXPECT_EQ(script_depth, 0);
    EXPECT_EQ(stream_top, -1);
    EXPECT_EQ(in_stream, nullptr);
}

// The CR of a CR LF pair is dropped, while a lone CR inside a line stays, as in "print\rb". Lines
// are joined with ";" until the brace closes, so the loop arrives as "do 2 {;print x;}". The last
// line runs without a line end. With echo_cmd left on, each line read shows once more ahead of its
// ">" echo.
TEST_F(Language, DosLineEndsAndMissingFinalLineEnd)
{
    write_file("s.txt", "print a\r\ndo 2 {\r\nprint x\r\n}\r\nprint\rb\r\nprint c");
    open_start_script("s.txt");
    idle_steps();
    EXPECT_EQ(output,
              "print a\n>print a\na\n"
              "do 2 {;print x;}\n>do 2 {;print x;}\nx\nx\n"
              "print\rb\n>print\rb\n\n"
              "print c\n>print c\nc\n"
              "quit\n>quit\n");
}

// "print " takes 6 characters, so 504 more make exactly 510, and the line end after them yields no
// empty command. The longer line has 516, so its last 6 letters come back as a command of their
// own. The log holds the lines as read, without the 255-character cut.
TEST_F(Language, LongLinesAreCutAt510AndTheRestIsTheNextLine)
{
    std::string exact = "print " + std::string(504, 'e');   // 510 characters
    std::string longer = "print " + std::string(510, 'l');  // 516 characters
    write_file("s.txt", exact + "\n" + longer + "\n");
    echo_cmd = 0;
    enter_line("startlog l.log");
    enter_line("run s.txt");
    // The 255-character limit of "print" cuts what is shown.
    std::string want = ">startlog l.log\nLogging to file l.log\n>run s.txt\n"
                       "Reading command file s.txt\n>" + exact + "\n" + std::string(255, 'e') +
                       "\n>" + longer.substr(0, 510) + "\n" + std::string(255, 'l') + "\n" +
                       ">llllll\n'llllll' not understood.\n>quit\n";
    EXPECT_EQ(output, want);
    std::string log = read_file("l.log");
    EXPECT_EQ(log.substr(log.find('\n') + 1),
              "run s.txt\n" + exact + "\n" + longer.substr(0, 510) + "\nllllll\nquit\n");
}

// The script runs inside the macro, and its line "m2" starts another macro. After the script's
// quit, the rest of m runs first and then the rest of the typed line, all within one enter_line
// and with no idle step.
TEST_F(Language, MacroRunningAScriptKeepsTheCommandStackBalanced)
{
    write_file("s.txt", "print in-script\nm2\n");
    echo_cmd = 0;
    enter_line("setmacro m2 {print in-m2}");
    enter_line("setmacro m {run s.txt; print after-run}");
    output.clear();
    enter_line("m; print after-m");
    EXPECT_EQ(output,
              ">m; print after-m\nReading command file s.txt\n>print in-script\nin-script\n"
              ">m2\nin-m2\n>quit\nafter-run\nafter-m\n");
    EXPECT_EQ(cmd_stack_depth(), 0);
    EXPECT_EQ(macro_depth, 0);
}

// The macro calls itself until the command stack is full: 100 prints, then one message. Each level
// has to unwind after that, and the typed "print done" still runs. Clearing the output first keeps
// the echoed definition out of the counts.
TEST_F(Language, SelfRecursiveMacroUnwindsToRest)
{
    enter_line("setmacro r {print x; r}");
    output.clear();
    enter_line("r; print done");
    EXPECT_EQ(count_of(output, "x\n"), 100);
    EXPECT_EQ(count_of(output, "Command stack is full\n"), 1);
    EXPECT_NE(output.find("done\n"), std::string::npos);
    EXPECT_EQ(macro_depth, 0);
    EXPECT_EQ(cmd_stack_depth(), 0);
    enter_line("unsetmacro r");
}

TEST_F(Language, CommandStackRestoresBufferAndPosition)
{
    strcpy(cmd_buffer, "first line");
    cmd_pos = 3;
    ASSERT_EQ(cmd_stack_push(), 0);
    strcpy(cmd_buffer, "other");
    cmd_pos = 0;
    ASSERT_EQ(cmd_stack_pop(), 0);
    EXPECT_STREQ(cmd_buffer, "first line");
    EXPECT_EQ(cmd_pos, 3);
    output.clear();
    // The one saved entry is already gone, so this pop is refused with a message instead of
    // reading below the stack.
    EXPECT_EQ(cmd_stack_pop(), -1);
    EXPECT_EQ(output, "Error in command stack\n");
}

TEST_F(Language, StreamStackHoldsTen)
{
    for (int i = 0; i < STREAM_STACK_MAX; i++)
        ASSERT_EQ(stream_push(), 0) << i;
    // A refused push leaves stream_top at the last valid index, so exactly as many pops succeed as
    // pushes did. An empty stack has stream_top at -1.
    EXPECT_EQ(stream_push(), -1);
    EXPECT_EQ(stream_top, STREAM_STACK_MAX - 1);
    for (int i = 0; i < STREAM_STACK_MAX; i++)
        ASSERT_EQ(stream_pop(), 0);
    output.clear();
    EXPECT_EQ(stream_pop(), -1);
    EXPECT_EQ(output, "Error in stream stack\n");
    EXPECT_EQ(stream_top, -1);
}

// Letters without a value stay as written. In "%%i" the first % is copied and "%i" is then
// replaced, which gives "%7". A width pads with zeros but doesn't cut: 42 becomes "0042" with %4n
// and stays "42" with %1n.
TEST_F(Language, SubstitutionTable)
{
    struct {
        const char *text;
        float v;
        int i;
        long long n;
        const char *want;
    } rows[] = {
        {"%i %r %n", 2.5f, 2, 3, "2 2.500000 3"},
        {"%4n|%1n|%0n|%n", 0, 0, 42, "0042|42|42|42"},
        {"%j %x %% %", 1, 1, 1, "%j %x %% %"},
        {"%%i", 1, 7, 1, "%7"},
        {"a%ib%rc", -0.5f, 0, 1, "a0b-0.500000c"},
    };
    for (auto &r : rows) {
        // The substitution is done in place, so each row needs a writable copy with room to grow.
        char text[512];
        strcpy(text, r.text);
        ASSERT_EQ(for_subst(text, sizeof text, r.v, r.i, r.n, 'r', 'i', 'n'), 0) << r.text;
        EXPECT_STREQ(text, r.want) << r.text;
    }
    char small[16] = "%16n";   // 16 digits and the terminator do not fit 16 bytes
    EXPECT_EQ(for_subst(small, sizeof small, 0, 0, 1, 'r', 'i', 'n'), -1);
    // 15 digits and the terminator fill the 16 bytes exactly, the largest width that fits.
    char fits[16] = "%15n";
    EXPECT_EQ(for_subst(fits, sizeof fits, 0, 0, 1, 'r', 'i', 'n'), 0);
    EXPECT_STREQ(fits, "000000000000001");
}

TEST_F(Language, ListingLaysOutColumns)
{
    // Twelve names of ten characters: columns of 12, five names a line;
    // the name that ends a line has no blanks after its own.
    mkdir("d", 0755);
    std::string names;
    for (int k = 0; k < 12; k++) {
        char name[32];
        snprintf(name, sizeof name, "d/name%02d.png", k);
        write_file(name, "x");
    }
    // This name has 25 characters, so columns wider than 12 would show that it had been measured
    // even if it weren't printed.
    write_file("d/.hidden_long_name_ignored", "x");
    list_dir("d");
    std::string lines[4];
    size_t p = 0;
    for (int k = 0; k < 4; k++) {
        size_t e = output.find('\n', p);
        ASSERT_NE(e, std::string::npos) << output;
        lines[k] = output.substr(p, e - p);
        p = e + 1;
    }
    EXPECT_EQ(p, output.size()) << output;
    for (int k = 0; k < 2; k++) {
        // Four columns of 12, then a name of 10 and its one blank: 48 + 10 + 1 = 59.
        ASSERT_EQ(lines[k].size(), 59u) << lines[k];
        for (int c = 0; c < 5; c++) {
            EXPECT_EQ(lines[k].substr(c * 12, 4), "name") << lines[k];
            EXPECT_EQ(lines[k][c * 12 + 10], ' ');
        }
    }
    // Two names are left over after two lines of five. The line isn't full, so both keep their
    // padding: 2 * 12 = 24. An empty line closes the listing.
    EXPECT_EQ(lines[2].size(), 24u) << lines[2];
    EXPECT_EQ(lines[3], "");
    for (int k = 0; k < 12; k++) {
        char name[16];
        snprintf(name, sizeof name, "name%02d.png", k);
        EXPECT_EQ(count_of(output, name), 1) << name;
    }
}

// The extension counts in either case, but it needs a name in front of it: ".png" is refused and
// ".x.png" accepted. It must also match to the end, so "a.pngx" fails.
TEST_F(Language, HeightfieldFileNames)
{
    struct { const char *name; int want; } rows[] = {
        {"a.png", 1}, {"A.PNG", 1}, {"terrain.Pot", 1}, {".png", 0}, {"map.pg8", 0},
        {"x.tga", 1}, {"x.gif", 1}, {"x.mat", 1}, {"x.oct", 1}, {"x.pgm", 1},
        {"x.bmp", 1}, {"x.pcx", 1}, {"x.pov", 0}, {"x.raw", 0}, {"png", 0}, {"", 0},
        {".x.png", 1}, {"a.pngx", 0},
    };
    for (auto &r : rows)
        EXPECT_EQ(is_hf_file(r.name), r.want) << r.name;
}

TEST_F(Language, SleepWaitsAndTockMeasuresWholeSeconds)
{
    auto t0 = std::chrono::steady_clock::now();
    enter_line("sleep 1");
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(took, 1.0);
    t0 = std::chrono::steady_clock::now();
    // A negative time must return at once instead of being taken as a long wait.
    enter_line("wait -4");
    took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(took, 0.5);
    output.clear();
    // The start is moved back an hour, so tock has a long span to measure without a wait. The
    // result may be 3601 if the clock passes a second in between.
    tick_time = time(nullptr) - 3600;
    enter_line("tock");
    long s = 0;
    ASSERT_EQ(sscanf(output.c_str(), ">tock\n%ld seconds.\n", &s), 1) << output;
    EXPECT_GE(s, 3600);
    EXPECT_LE(s, 3601);
}

}  // namespace
