// The vocabulary: one row per command word, in the order the dispatcher
// tests them.  A row holds the word, its minimum abbreviation, the argument
// conversion and call (a small adapter), and whether the command sets
// hf_changed or always succeeds (each word and minimum is also a row of the
// data-only table in engine/keywords.h).  The order decides every abbreviation: a
// word that begins with another is tested first ("clipfromto" before
// "clip", "rot3" before "rot", "cd.." before "cd").
#include "command/vocabulary.h"

#include <cmath>
#include <cstring>

#include "command/dispatcher.h"
#include "command/executor.h"
#include "command/filesys.h"
#include "command/help.h"
#include "command/history.h"
#include "command/housekeeping.h"
#include "command/log.h"
#include "command/loops.h"
#include "command/macros.h"
#include "command/terrain_cmds.h"
#include "command/vars.h"
#include "command/view_cmds.h"
#include "engine/arith.h"
#include "engine/basin.h"
#include "engine/complex_ops.h"
#include "engine/craters.h"
#include "engine/fft.h"
#include "engine/filters.h"
#include "engine/generators.h"
#include "engine/hf.h"
#include "engine/histogram.h"
#include "engine/keywords.h"
#include "engine/local_ops.h"
#include "engine/msg.h"
#include "engine/noise.h"
#include "engine/numconv.h"
#include "engine/resize.h"
#include "engine/settings.h"
#include "engine/speaker.h"
#include "engine/spectral.h"
#include "engine/stack_cmds.h"
#include "engine/textpic.h"
#include "engine/tile.h"
#include "engine/warps.h"
#include "formats/exports.h"
#include "formats/file_types.h"

namespace {

// Turns a typed command into a call: vocab_find returns the first table row that matches the word,
// and the row's function reads the tokens, fills in defaults and calls the operation. The token
// t[0] is the command word itself and n counts it, so arguments start at t[1] and n is 1 when
// nothing follows the word. Rows with simple arguments convert them in place; the others go
// through the adapters here, which check, reorder or limit values first. The table order and the
// minimum lengths together decide which command an abbreviation reaches.
typedef Token *T;

// File names: the arguments joined; none (or a placeholder first) is
// refused with result 0.
int with_file(int n, T t, int (*op)(const char *), const char *refusal)
{
    if (!arg_present(n, t, 1)) {
        msg_printf("%s", refusal);
        return 0;
    }
    char name[512];
    // The words after the command become one name, so a name typed as several words is not cut at
    // the first. The adapters that use first_arg take a single token instead.
    tokens_join(t, 1, n, name, sizeof name);
    return op(name);
}

// A directory or file given as t1 alone, cut to 255 characters.
void first_arg(int n, T t, char *out, const char *def)
{
    const char *src = arg_present(n, t, 1) ? t[1] : def;
    // strncpy writes no terminator when src has 255 characters or more, so the last byte is set
    // separately. This also means that out must have room for 256 bytes, as the callers' buffers
    // do.
    strncpy(out, src, 255);
    out[255] = '\0';
}

// Serves the rows from "+" to "cinvert": the typed word goes along as t[0] and tells oneop which
// operation to run. The tests against the zero character are needed because strchr also finds the
// terminator of its string, so an empty word or a bare "+" would otherwise count as a match.
int one_op(int n, T t)
{
    // "+0.5" alone adds 0.5: the rest of an operator word is its value.
    if (n == 1 && strchr("+-*/^", t[0][0]) && t[0][0] != '\0' &&
        t[0][1] != '\0' && strchr("0123456789.-+", t[0][1])) {
        // For "*-2" the word becomes "*" and the value -2. Something like "+-" passes the
        // character test without holding a number, and v is then set back to 1, the same value a
        // bare operator gets.
        float v = 1.0f;
        if (!parse_float(t[0] + 1, &v))
            v = 1.0f;
        char word[2] = {t[0][0], '\0'};
        return oneop(word, (double)v, 0.0);
    }
    return oneop(t[0], arg_real(n, t, 1, 1.0f), arg_real(n, t, 2, 0.0f));
}

// The operation is again chosen by the typed word. A plain "sub" becomes composit("sub", 0, 0, 0),
// the same call that an erode cycle makes to carve its flow map.
int two_op(int n, T t)
{
    return composit(t[0], arg_int(n, t, 1, 0), arg_int(n, t, 2, 0), arg_real(n, t, 3, 0.0f));
}

// Like two_op, but without the trailing real number, which c_composit does not take.
int c_two_op(int n, T t) { return c_composit(t[0], arg_int(n, t, 1, 0), arg_int(n, t, 2, 0)); }

int four_filt(int n, T t)
{
    // The count includes the command word, so two arguments make n equal to 3. A placeholder
    // counts as well, and the value it stands for is then 1.
    if (n < 3) {
        msg_printf("Error: %s needs two arguments.\n", t[0]);
        return 1;
    }
    return h_fourfilt(arg_real(n, t, 1, 1.0f), arg_real(n, t, 2, 1.0f), t[0]);
}

// Unlike four_filt this runs without arguments; a missing first one reaches h_realfilt as -1.
int real_filt(int n, T t) { return h_realfilt(arg_real(n, t, 1, -1.0f), arg_real(n, t, 2, 0.0f), t[0]); }

// Shared by "rmf1" with flag 0 and "rmf2" with flag 1.
int rmf(int n, T t, int flag)
{
    // Out-of-range numbers are moved into range rather than refused. A lac of 0.5 becomes 1; a
    // scale of 0 or less becomes 1 as well, not 4, which is only the value for a missing argument.
    double lac = arg_real(n, t, 3, 2.1f), scale = arg_real(n, t, 7, 4.0f);
    if (lac < 1.0)
        lac = 1.0;
    if (scale <= 0.0)
        scale = 1.0;
    return gen_rmf(single_size(n, t), arg_real(n, t, 2, 1.0f), lac, arg_real(n, t, 4, 7.0f),
                   arg_real(n, t, 5, 1.0f), arg_real(n, t, 6, 1.0f), scale, flag);
}

int list_cmd(int n, T t)
{
    if (n < 2)
        return stack_list();
    const char *w = t[1];
    // A minimum of 1 lets a single letter pick the stack or the variables, while "macros" needs
    // three letters and "formats" four. A word that matches none of them shows the help for "list"
    // itself.
    if (keyword_match(w, "stack", 1) || keyword_match(w, "buffers", 1))
        return stack_list();
    if (keyword_match(w, "variables", 1)) {
        vars_list();
        return 0;
    }
    if (keyword_match(w, "macros", 3))
        return list_macros();
    if (keyword_match(w, "formats", 4))
        return help_text("formats");
    return help_text("list");
}

int reflect_cmd(int n, T t)
{
    const char *w = t[0];
    // The argument's first letter wins over the command word, so "reflectx y" uses y. Without an
    // argument the last letter of the word as typed is used: "reflecty" gives y, but the
    // abbreviation "ref" gives f, which is no axis, and the command returns 0 without calling
    // reflect.
    char axis = arg_present(n, t, 1) ? t[1][0] : w[strlen(w) - 1];
    if (axis != 'x' && axis != 'y')
        return 0;
    return reflect(axis);
}

// The amount is typed first but passed last. The table sends 0 as which for "twist" and 1 for
// "bloom".
int twist_bloom_cmd(int n, T t, int which)
{
    double amount = arg_real(n, t, 1, 1.0f);
    double cx = 0.5, cy = 0.5;
    // One coordinate serves for both axes: "twist 2 0.3" is centred on 0.3, 0.3. The third
    // argument is looked at only when the second is present, so otherwise the centre stays at 0.5,
    // 0.5.
    if (arg_present(n, t, 2)) {
        cx = arg_real(n, t, 2, 0.5f);
        cy = arg_present(n, t, 3) ? arg_real(n, t, 3, 0.5f) : cx;
    }
    return twist_bloom(which, cx, cy, amount);
}

int for_cmd(int n, T t)
{
    if (n < 4) {
        msg_printf("for: must specify <from> <to> <{action}>\n");
        return 1;
    }
    double from = arg_real(n, t, 1, 1.0f), to = arg_real(n, t, 2, 1.0f), step = 1.0;
    int body = 3;
    // Five tokens mean that a step was typed, which moves the body from t[3] to t[4]. In "for 1 9
    // 2 {...}" the step is 2; in "for 1 9 {...}" it stays 1.
    if (n == 5) {
        step = arg_real(n, t, 3, 1.0f);
        body = 4;
    }
    // A step of 0 would leave the loop variable unchanged, and for_loop would stop with a message
    // after one pass. The sign does not matter here, because for_loop takes the direction from the
    // two ends: from 5 to 1 with step 2 it runs 5, 3, 1.
    if (step == 0.0)
        step = 1.0;
    // A placeholder instead of a body leaves nothing to run, which counts as success.
    if (t[body][0] == ',')
        return 0;
    return for_loop(from, to, step, t[body]);
}

// A counted loop is a for_loop from 1 to reps, so it uses up a nesting level and replaces the same
// loop letters as "for".
int do_cmd(int n, T t)
{
    if (n < 3) {
        msg_printf("do: must specify <#repetitions> and <{action}>\n");
        return 1;
    }
    double reps = arg_real(n, t, 1, 0.0f);
    // Counts below 1 must stop here, because for_loop would see an end below its start and count
    // down: with 0 it would run the body twice, for 1 and 0. A missing count is 0 and also ends
    // here. A fraction is not rounded up: 2.5 runs the body for 1 and 2.
    if (t[2][0] == ',' || reps < 1.0)
        return 0;
    return for_loop(1.0, reps, 1.0, t[2]);
}

int rescale_cmd(int n, T t)
{
    float x;
    if (n < 2 || !arg_present(n, t, 1) || !parse_float(t[1], &x)) {
        msg_printf("rescale: must specify dimension\n");
        return 1;
    }
    int xi = to_int_trunc(x);
    // The second dimension defaults to the already truncated first one, so "rescale 99.7" asks for
    // 99 by 99.
    return rescale(xi, arg_int(n, t, 2, (float)xi));
}

int clip_cmd(int n, T t)
{
    float w, h;
    if (n < 3 || !arg_present(n, t, 1) || !arg_present(n, t, 2) || !parse_float(t[1], &w) ||
        !parse_float(t[2], &h)) {
        msg_printf("clip: must specify at least one point\n");
        return 1;
    }
    int x0 = arg_int(n, t, 3, 0.0f);
    // The size is typed first, but clip takes the corner first. A missing second offset repeats
    // the first: "clip 100 50 20" becomes clip(20, 20, 100, 50), and with no offsets the corner is
    // 0, 0.
    return clip(x0, arg_int(n, t, 4, (float)x0), to_int_trunc(w), to_int_trunc(h));
}

int clipfromto_cmd(int n, T t)
{
    float x1, y1;
    if (n < 3 || !arg_present(n, t, 1) || !arg_present(n, t, 2) || !parse_float(t[1], &x1) ||
        !parse_float(t[2], &y1)) {
        msg_printf("clipfromto: must specify at least x y of the starting point\n");
        return 1;
    }
    // The order of these tests matters: HF_X is looked at only once the stack exists and has
    // entries. When X holds data, its size supplies the missing end point, so the cut runs to the
    // far edge.
    int have = hf_stack && stacksize > 0 && HF_X->data;
    float x2 = (float)arg_real(n, t, 3, have ? (float)HF_X->xsize : 0.0f);
    float y2 = (float)arg_real(n, t, 4, have ? (float)HF_X->ysize : 0.0f);
    // The two points may be typed in either order. Exchanging each axis on its own makes the first
    // point the low corner and keeps the width and height from being negative.
    if (x2 < x1) {
        float s = x1;
        x1 = x2;
        x2 = s;
    }
    if (y2 < y1) {
        float s = y1;
        y1 = y2;
        y2 = s;
    }
    // The start and the difference are truncated separately: from 10.5 to 20.2 the cut starts at
    // 10 and is 9 wide, from 9.7. Subtracting in double keeps single-precision rounding from
    // lifting the difference to the next whole number first.
    return clip(to_int_trunc(x1), to_int_trunc(y1), to_int_trunc((double)x2 - x1),
                to_int_trunc((double)y2 - y1));
}

int set_cmd(int n, T t)
{
    // Both a name and a value are needed for a change; with fewer arguments the settings are shown
    // instead.
    if (arg_present(n, t, 1) && arg_present(n, t, 2))
        return var_set(t[1], t[2]);
    vars_show();
    return 0;
}

int seed_cmd(int n, T t)
{
    // This is "set seed <value>" in short form and goes through the same settings row, so the
    // value is handled in the same way.
    if (arg_present(n, t, 1))
        return var_set("seed", t[1]);
    vars_show();
    return 0;
}

int rotn_cmd(int n, T t)
{
    int k;
    // There is no default count here. A missing or unreadable one leaves the stack alone, yet
    // returns 0, unlike the refusals in rescale_cmd and clip_cmd, which return 1.
    if (!arg_present(n, t, 1) || !parse_int(t[1], &k)) {
        msg_printf("must specify an integer.\n");
        return 0;
    }
    return stack_rotn(k);
}

int rot_cmd(int n, T)
{
    // "rotate" needs four letters, so "rot 45" lands here. Refusing arguments keeps a mistyped
    // rotation from reordering the stack.
    if (n >= 2) {
        msg_printf("Error: ROT takes no arguments. Did you mean ROTATE?\n");
        return 1;
    }
    return stack_rot();
}

int copy_cmd(int n, T t)
{
    int k = 1;
    if (arg_present(n, t, 1) && !parse_int(t[1], &k))
        k = 1;
    // Only 2 selects the second form; a missing, unreadable or different number copies as 1.
    return k == 2 ? clipboard_copy2() : clipboard_copy1();
}

int name_cmd(int n, T t)
{
    if (!arg_present(n, t, 1)) {
        msg_printf("must specify a hf name.\n");
        return 0;
    }
    char text[256];
    tokens_join(t, 1, n, text, sizeof text);
    return hf_name(text);
}

int turbulence_cmd(int n, T t)
{
    double lo = arg_real(n, t, 2, 4.0f), hi = arg_real(n, t, 3, 32.0f), scale = arg_real(n, t, 4, 4.0f);
    if (lo <= 0.0)
        lo = 1.0;
    // By now lo is above 0, so whatever the exchange moves into hi is above 0 too. With lo -2 and
    // hi -5, lo is first raised to 1, the exchange gives lo -5 and hi 1, and the test below raises
    // lo to 1 again.
    if (lo >= hi) {
        double s = lo;
        lo = hi;
        hi = s;
    }
    // The exchange can bring a low frequency of 0 or less back (16 4 0).
    if (lo <= 0.0)
        lo = 1.0;
    if (scale <= 0.0)
        scale = 1.0;
    return gen_turbulence(single_size(n, t), lo, hi, scale);
}

int hmf_cmd(int n, T t)
{
    // The scale is the sixth argument here but the seventh in rmf, and lac starts from 2.0 instead
    // of 2.1. The limits on those two are the same as in rmf.
    double lac = arg_real(n, t, 3, 2.0f), scale = arg_real(n, t, 6, 4.0f), valexp = arg_real(n, t, 7, 1.0f);
    if (lac < 1.0)
        lac = 1.0;
    if (scale <= 0.0)
        scale = 1.0;
    if (valexp < 0.0)
        valexp = 0.0;
    // Together with the test above this holds valexp between 0 and 3, so a typed 5 becomes 3.
    if (valexp > 3.0)
        valexp = 3.0;
    return gen_hmf(single_size(n, t), arg_real(n, t, 2, 1.0f), lac, arg_real(n, t, 4, 7.0f),
                   arg_real(n, t, 5, 0.5f), scale, valexp);
}

int fsynth_cmd(int n, T t)
{
    // The default of single_size applies only when nothing follows the word. If a placeholder
    // stands first because only the second value is wanted, the size is 200.
    int size = n < 2 ? single_size(n, t) : arg_int(n, t, 1, 200.0f);
    return gen_fsynth(size, arg_real(n, t, 2, 2.1f));
}

int rotate_cmd(int n, T t)
{
    float a;
    // This parse only decides whether to print the message; arg_int reads the angle again below.
    // Its default must stay 90 for the message to be true.
    if (!arg_present(n, t, 1) || !parse_float(t[1], &a))
        msg_printf("Rotating clockwise by 90 degrees.\n");
    return rotate(arg_int(n, t, 1, 90.0f));
}

int ls_cmd(int n, T t, int hf_only)
{
    char dir[256];
    first_arg(n, t, dir, ".");
    // The rows "gls" and "gdir" set hf_only, "ls" and "dir" do not; without an argument each lists
    // the current directory.
    return hf_only ? list_hf_files(dir) : list_dir(dir);
}

int rm_cmd(int n, T t)
{
    if (!arg_present(n, t, 1)) {
        msg_printf("must specify a filename to delete\n");
        return 0;
    }
    char file[256];
    // Just the first argument is used, so "rm a b" asks for the removal of "a" and leaves "b"
    // alone.
    first_arg(n, t, file, "");
    return rm_file(file);
}

int startlog_cmd(int n, T t)
{
    char name[512];
    if (arg_present(n, t, 1))
        tokens_join(t, 1, n, name, sizeof name);
    else
        strcpy(name, "moxlog.log");
    return startlog(name);
}

int palette_cmd(int n, T t)
{
    char name[256];
    first_arg(n, t, name, "gray");
    return hooks.palette_set(name);
}

int dump_cmd_row(int n, T t)
{
    char name[256];
    // A missing name is passed on as a null pointer, so the hook can tell it from a typed one.
    if (!arg_present(n, t, 1))
        return hooks.dump(nullptr);
    first_arg(n, t, name, "");
    return hooks.dump(name);
}

int setmacro_cmd(int n, T t)
{
    if (!arg_present(n, t, 1) || !arg_present(n, t, 2)) {
        msg_printf("setmacro requires two arguments, macroname { action }\n");
        return 1;
    }
    // The body is the single token t[2]. set_macro takes off its outer braces and copies both
    // strings, so the tokens need not outlive this call. Macros are tried only for words that
    // match no command, so a name that also matches a row of the table below does not reach its
    // macro.
    return set_macro(t[1], t[2]);
}

int unsetmacro_cmd(int n, T t)
{
    if (!arg_present(n, t, 1)) {
        msg_printf("unsetmacro requires a macro name argument\n");
        return 1;
    }
    return unset_macro(t[1]);
}

// Hands the display hooks the top heightfield by value, or an all-zero one when the stack is not
// there or has no entries. Only the structure is copied: data still points at the samples of the
// stack entry, so the copy must not be freed and is good only while that entry stays in place.
HF top_copy()
{
    HF x;
    memset(&x, 0, sizeof x);
    if (hf_stack && stacksize > 0)
        x = *HF_X;
    return x;
}

// Short names for the flags column of the table; a row has one of them or 0.
const int C = VOCAB_CHANGES, R0 = VOCAB_RESULT0;

}  // namespace

// Every word has its row in the data-only table of engine/keywords.h too,
// with the same minimum, so that operators telling their variant from the
// typed word use the dispatcher's own minimums; a word missing there or a
// minimum that differs stops the build here.
template <int min, int listed>
struct Checked_min {
    // A word that is not in the keyword table has to come back from command_word_min as 0 or less,
    // which lets this message name the real cause.
    static_assert(listed > 0, "a vocabulary word needs its row in engine/keywords.h");
    static_assert(min == listed, "the minimum differs from the word's row in engine/keywords.h");
    // ROW takes its minimum from here rather than using min directly, because that use is what
    // instantiates the template and so runs both checks for the row.
    static constexpr int value = min;
};

// The lambda captures nothing, so it converts to a plain function pointer, and values such as the
// hooks are read when the command runs, not when the table is built. Commas in a body must stand
// inside parentheses, or the preprocessor takes them for separate macro arguments; that is why
// rows declare "int x; int y;" instead of "int x, y;". The void casts quiet warnings in rows that
// use neither parameter.
#define ROW(word, min, flags, body)                                                         \
    {word, Checked_min<min, command_word_min(word)>::value,                                \
     [](int n, T t) -> int { (void)n; (void)t; body }, flags}

// A new row must be checked against the rows above it for shared beginnings. "rmf2" needs four
// letters and stands before "rmf1", so "rmf" passes it and runs "rmf1"; "set" passes "setmacro" in
// the same way. A lone "s" reaches "show" only because the earlier words in s need at least two
// letters, so a minimum of 1 on one of those would take it over. Some rows also convert a value:
// "cfillarray" passes 3 minus its third argument, about 0.9 for the default 2.1.
const Vocab_row vocabulary[] = {
    ROW("sample", 3, 0, return sample(n, t);),
    ROW("tick", 3, 0, return tick();),
    ROW("tock", 3, 0, return tock();),
    ROW("rescale", 3, 0, return rescale_cmd(n, t);),
    ROW("clipfromto", 5, C, return clipfromto_cmd(n, t);),
    ROW("clip", 4, C, return clip_cmd(n, t);),
    ROW("random", 3, C, int x; int y; size_pair(n, t, &x, &y, 1); return gen_random(x, y);),
    ROW("hmf", 3, C, return hmf_cmd(n, t);),
    ROW("rmf2", 4, C, return rmf(n, t, 1);),
    ROW("rmf1", 3, C, return rmf(n, t, 0);),
    ROW("turbulence", 4, C, return turbulence_cmd(n, t);),
    ROW("zero", 4, C, int x; int y; size_pair(n, t, &x, &y, 0); return hf_zero(x, y);),
    ROW("const", 5, C, int x; int y; size_pair(n, t, &x, &y, 0);
        return hf_const(x, y, arg_real(n, t, 3, 0.0f));),
    ROW("delta", 5, C, int x; int y; size_pair(n, t, &x, &y, 0);
        return hf_delta(x, y, arg_int(n, t, 3, 0.0f), arg_int(n, t, 4, 0.0f), arg_real(n, t, 5, 1.0f));),
    ROW("yslope", 3, C,
        return yslope(arg_real(n, t, 1, 1.0f), arg_real(n, t, 2, 1.0f), arg_real(n, t, 3, 1.0f));),
    ROW("zedge", 3, C, return zedge(arg_real(n, t, 1, 0.5f), arg_real(n, t, 2, 1.0f));),
    ROW("rotate", 4, C, return rotate_cmd(n, t);),
    ROW("gauss", 3, C,
        return add_gauss(arg_real(n, t, 1, 0.5f), arg_real(n, t, 2, 0.5f), arg_real(n, t, 3, 0.3f),
                         arg_real(n, t, 4, 0.5f));),
    ROW("ring", 4, C,
        return add_ring(arg_real(n, t, 1, 0.5f), arg_real(n, t, 2, 0.5f), arg_real(n, t, 3, 0.25f),
                        arg_real(n, t, 4, 0.2f), arg_real(n, t, 5, 0.5f));),
    ROW("crater", 2, C,
        return gen_craters(arg_int(n, t, 1, 100.0f), arg_real(n, t, 2, 1.0f), arg_real(n, t, 3, 1.0f),
                           arg_real(n, t, 4, 10.0f));),
    ROW("cfillarray", 3, C, int x; int y; size_pair(n, t, &x, &y, 0);
        return spectral_fill(x, y, 3.0 - arg_real(n, t, 3, 2.1f));),
    ROW("ffhp", 4, C, return four_filt(n, t);),
    ROW("fflp", 4, C, return four_filt(n, t);),
    ROW("ffbp", 4, C, return four_filt(n, t);),
    ROW("ffbr", 4, C, return four_filt(n, t);),
    ROW("hpf", 3, C, return real_filt(n, t);),
    ROW("lpf", 3, C, return real_filt(n, t);),
    ROW("bpf", 3, C, return real_filt(n, t);),
    ROW("brf", 3, C, return real_filt(n, t);),
    ROW("plasma", 4, C, return cmd_plasma(n, t);),
    ROW("erode", 5, C, return cmd_erode(n, t);),
    ROW("fillbasin", 3, C, return fillb(arg_int(n, t, 1, 1.0f));),
    ROW("flowmap", 4, C, return find_ua();),
    ROW("fsynth", 2, C, return fsynth_cmd(n, t);),
    ROW("fft", 3, C, return hf_fft(1, -2.0);),
    ROW("ifft", 3, C, return hf_fft(-1, -2.0);),
    ROW("smooth", 2, C, return smooth_hf(arg_real(n, t, 1, 0.5f));),
    ROW("flattop", 4, 0,
        return flattop(arg_real(n, t, 1, 0.5f), arg_real(n, t, 2, 0.5f), arg_real(n, t, 3, 0.1f));),
    ROW("add", 3, C, return two_op(n, t);),
    ROW("sub", 3, C, return two_op(n, t);),
    ROW("mul", 3, C, return two_op(n, t);),
    ROW("div", 3, C, return two_op(n, t);),
    ROW("exp", 3, C, return two_op(n, t);),
    ROW("rmag", 4, C, return two_op(n, t);),
    ROW("comneg", 4, C, return two_op(n, t);),
    ROW("comxneg", 5, C, return two_op(n, t);),
    ROW("comxpos", 4, C, return two_op(n, t);),
    ROW("compos", 3, C, return two_op(n, t);),
    ROW("atan2", 5, C, return two_op(n, t);),
    ROW("cadd", 4, C, return c_two_op(n, t);),
    ROW("csub", 4, C, return c_two_op(n, t);),
    ROW("cmul", 4, C, return c_two_op(n, t);),
    ROW("cdiv", 4, C, return c_two_op(n, t);),
    ROW("+", 1, C, return one_op(n, t);),
    ROW("-", 1, C, return one_op(n, t);),
    ROW("*", 1, C, return one_op(n, t);),
    ROW("/", 1, C, return one_op(n, t);),
    ROW("^", 1, C, return one_op(n, t);),
    ROW("invert", 3, C, return one_op(n, t);),
    ROW("pow", 3, C, return one_op(n, t);),
    ROW("abs", 3, C, return one_op(n, t);),
    ROW("sin", 3, C, return one_op(n, t);),
    ROW("cos", 3, C, return one_op(n, t);),
    ROW("log", 3, C, return one_op(n, t);),
    ROW("asin", 4, C, return one_op(n, t);),
    ROW("acos", 4, C, return one_op(n, t);),
    ROW("tan", 3, C, return one_op(n, t);),
    ROW("atan", 4, C, return one_op(n, t);),
    ROW("modulus", 3, C, return one_op(n, t);),
    ROW("discrete", 3, C, return one_op(n, t);),
    ROW("floor", 4, C, return one_op(n, t);),
    ROW("ceiling", 4, C, return one_op(n, t);),
    ROW("csin", 4, C, return one_op(n, t);),
    ROW("ccos", 4, C, return one_op(n, t);),
    ROW("cinvert", 4, C, return one_op(n, t);),
    ROW("diff", 4, C, return diff(t[0]);),
    ROW("dif2", 4, C, return diff(t[0]);),
    ROW("shift", 4, C, return trans(arg_int(n, t, 1, 0.0f), arg_int(n, t, 2, 0.0f));),
    ROW("blocken", 7, C, return blocken(arg_int(n, t, 1, 1.0f));),
    ROW("lslope", 4, C, return slope(t[0], arg_real(n, t, 1, 0.01f), arg_int(n, t, 2, 1.0f));),
    ROW("lcurve", 4, C, return slope(t[0], arg_real(n, t, 1, 0.01f), arg_int(n, t, 2, 1.0f));),
    ROW("nsmooth", 3, C,
        return nsmooth(arg_int(n, t, 1, 1.0f), arg_real(n, t, 2, -INFINITY), arg_real(n, t, 3, INFINITY));),
    ROW("list", 1, R0, return list_cmd(n, t);),
    ROW("last", 2, 0, return history_show(arg_int(n, t, 1, 10.0f));),
    ROW("palette", 3, R0, return palette_cmd(n, t);),
    ROW("setmacro", 4, 0, return setmacro_cmd(n, t);),
    ROW("unsetmacro", 5, 0, return unsetmacro_cmd(n, t);),
    ROW("set", 3, 0, return set_cmd(n, t);),
    ROW("seed", 2, 0, return seed_cmd(n, t);),
    ROW("ls", 2, R0, return ls_cmd(n, t, 0);),
    ROW("dir", 3, R0, return ls_cmd(n, t, 0);),
    ROW("gls", 3, R0, return ls_cmd(n, t, 1);),
    ROW("gdir", 3, R0, return ls_cmd(n, t, 1);),
    ROW("savepov", 7, 0, return with_file(n, t, savepov, "must specify a filename\n");),
    ROW("load", 3, 0, return with_file(n, t, load_cmd, "must specify a filename\n");),
    ROW("saveorb", 7, 0, return with_file(n, t, save_orb, "must specify a filename\n");),
    ROW("save", 3, 0, return with_file(n, t, save_cmd, "must specify a filename\n");),
    ROW("getpalette", 4, 0, return with_file(n, t, hooks.getpalette, "must specify a filename\n");),
    ROW("run", 3, 0, return cmd_run(n, t);),
    ROW("rm", 2, 0, return rm_cmd(n, t);),
    ROW("del", 3, 0, return rm_cmd(n, t);),
    ROW("startlog", 4, 0, return startlog_cmd(n, t);),
    ROW("stoplog", 4, 0, return stoplog();),
    ROW("view3d", 1, 0, return hooks.view3d(top_copy(), t, n);),
    ROW("dump", 4, 0, return dump_cmd_row(n, t);),
    ROW("forward", 4, R0, return cmd_forward(n, t);),
    ROW("back", 4, R0, return cmd_back(n, t);),
    ROW("up", 1, R0, return cmd_up(n, t);),
    ROW("down", 4, R0, return cmd_down(n, t);),
    ROW("right", 3, R0, return cmd_right(n, t);),
    ROW("left", 2, R0, return cmd_left(n, t);),
    ROW("light", 5, R0, return cmd_light(n, t);),
    ROW("eye", 3, R0, return cmd_eye(n, t);),
    ROW("lookat", 4, R0, return cmd_lookat(n, t);),
    ROW("fov", 3, R0, return cmd_fov(n, t);),
    ROW("tshow", 3, 0, return tshow(arg_int(n, t, 1, 70.0f), arg_int(n, t, 2, 22.0f));),
    ROW("show", 1, 0, return hooks.show(top_copy(), t, n);),
    ROW("equalize", 2, C, return equalize(arg_real(n, t, 1, 1.0f));),
    ROW("histogram", 4, 0, return show_histogram(t, n);),
    ROW("hshift", 3, C, return hshift(arg_real(n, t, 1, 0.0f));),
    ROW("normalize", 3, C, return normalize(arg_real(n, t, 1, 0.0f), arg_real(n, t, 2, 1.0f));),
    ROW("peak", 2, C, return peak(arg_real(n, t, 1, 0.5f), arg_real(n, t, 2, 0.5f));),
    ROW("translate", 4, C,
        return translate(arg_real(n, t, 1, 0.0f), arg_real(n, t, 2, 0.0f), arg_real(n, t, 3, 0.5f),
                         arg_real(n, t, 4, 0.5f));),
    ROW("tile?", 5, 0, return tile_check(1);),
    ROW("negate", 3, C, return negate();),
    ROW("reflectx", 3, C, return reflect_cmd(n, t);),
    ROW("reflecty", 3, C, return reflect_cmd(n, t);),
    ROW("pop", 3, C, return stack_pop();),
    ROW("dup", 3, C, return stack_dup();),
    ROW("swap", 3, C, return stack_swap();),
    ROW("copy", 4, 0, return copy_cmd(n, t);),
    ROW("paste", 5, 0, return clipboard_paste();),
    ROW("cswap", 2, C, return cswap();),
    ROW("cjoin", 2, C, return c_join();),
    ROW("csplit", 3, C, return csplit();),
    ROW("cdiff", 4, C, return cdiff();),
    ROW("cint", 4, C, return cint();),
    ROW("cmag", 4, C, return cmag();),
    ROW("cpolar", 4, C, return convert(0);),
    ROW("crect", 4, C, return convert(1);),
    ROW("rot3", 4, C, return stack_rot3();),
    ROW("rot4", 4, C, return stack_rot4();),
    ROW("rotn", 4, C, return rotn_cmd(n, t);),
    ROW("rot", 3, C, return rot_cmd(n, t);),
    ROW("joinx", 5, C, return join(1);),
    ROW("joiny", 5, C, return join(0);),
    ROW("half", 3, 0, return half();),
    ROW("double", 4, 0, return h_double(arg_real(n, t, 1, 0.5f), arg_real(n, t, 2, 0.0f));),
    ROW("twist", 4, C, return twist_bloom_cmd(n, t, 0);),
    ROW("cwarp", 4, C, return cwarp(arg_real(n, t, 1, 1.0f));),
    ROW("bloom", 4, C, return twist_bloom_cmd(n, t, 1);),
    ROW("clear", 5, C, return stack_init(stacksize);),
    ROW("name", 3, 0, return name_cmd(n, t);),
    ROW("author", 2, R0, return help_text("author");),
    ROW("warranty", 3, R0, return help_text("warranty");),
    ROW("beep", 3, 0, return speaker_beep();),
    ROW("print", 3, R0, return cmd_print(n, t);),
    ROW("cd..", 4, 0, return cmd_cdup(n, t);),
    ROW("cd", 2, 0, return cmd_cd(n, t);),
    ROW("sleep", 5, R0, return cmd_sleep(n, t);),
    ROW("wait", 1, R0, return cmd_sleep(n, t);),
    ROW("quit", 4, R0, return cmd_quit(n, t);),
    ROW("for", 3, 0, return for_cmd(n, t);),
    ROW("do", 2, 0, return do_cmd(n, t);),
    ROW("version", 3, R0, return cmd_version(n, t);),
};

// Counted from the table itself, so adding or removing a row needs no change here.
const int vocabulary_size = (int)(sizeof vocabulary / sizeof vocabulary[0]);

// Scans from the top and stops at the first match, which is what gives the row order its meaning.
// The result points into the constant table and must not be freed; it is null when no row matches,
// as for a word that can only be a macro.
const Vocab_row *vocab_find(const char *typed)
{
    for (int i = 0; i < vocabulary_size; i++)
        if (keyword_match(typed, vocabulary[i].word, vocabulary[i].min))
            return &vocabulary[i];
    return nullptr;
}
