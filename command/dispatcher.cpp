// The dispatcher: comments, the two forms of help, then the vocabulary in
// test order, then macros.  The rows of the vocabulary do the argument
// conversion with the helpers below.
#include "command/dispatcher.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "command/help.h"
#include "command/macros.h"
#include "command/vocabulary.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/settings.h"

// Turns one tokenized command into an action and a result, where nonzero makes the executor drop
// the rest of the line. dispatch_cmd picks the handler, and the helpers read arguments by
// position. A missing token, a comma placeholder or text that is no number falls back to a
// default. With no size arguments, size_pair and single_size take their size from the field on top
// of the stack when it has data.
int arg_present(int count, Token *tokens, int k)
{
    return count > k && tokens[k][0] != ',';
}

// The longest prefix that "%f" would read, decimal forms only.
int parse_float(const char *s, float *out)
{
    const char *p = s;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        p++;
    const char *start = p;
    if (*p == '+' || *p == '-')
        p++;
    int digits = 0;
    while (isdigit((unsigned char)*p)) {
        p++;
        digits++;
    }
    if (*p == '.') {
        p++;
        while (isdigit((unsigned char)*p)) {
            p++;
            digits++;
        }
    }
    if (!digits)
        return 0;
    // "0x10" reads as 0 followed by text: only the decimal 0 counts, and a
    // hexadecimal form is no number at all.
    if ((start[0] == '0' || ((start[0] == '+' || start[0] == '-') && start[1] == '0')) &&
        (*p == 'x' || *p == 'X') && p - start <= 2)
        return 0;
    // An exponent counts only when a digit follows it: "2e3" reads as 2000, but "2e" and "2e+"
    // read as 2.
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        if (*q == '+' || *q == '-')
            q++;
        if (isdigit((unsigned char)*q)) {
            while (isdigit((unsigned char)*q))
                q++;
            p = q;
        }
    }
    char buf[512];
    size_t n = (size_t)(p - start);
    if (n >= sizeof buf)
        n = sizeof buf - 1;
    memcpy(buf, start, n);
    buf[n] = '\0';
    *out = strtof(buf, nullptr);
    return 1;
}

int parse_int(const char *s, int *out)
{
    const char *p = s;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        p++;
    int neg = 0;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    if (!isdigit((unsigned char)*p))
        return 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return 0;
    long long v = 0;
    while (isdigit((unsigned char)*p)) {
        // Digits past this bound are skipped but not added. That keeps v below 10^11, so it cannot
        // overflow and the clamp below still gives INT_MAX or INT_MIN.
        if (v < 10000000000LL)
            v = v * 10 + (*p - '0');
        p++;
    }
    if (neg)
        v = -v;
    *out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
    return 1;
}

double arg_real(int count, Token *tokens, int k, float def)
{
    float v = def;
    if (arg_present(count, tokens, k))
        parse_float(tokens[k], &v);
    return (double)v;
}

// Goes through float, so "1e3" is read as 1000 where parse_int would stop at 1; whole numbers
// above 16777216 may be rounded.
int arg_int(int count, Token *tokens, int k, float def)
{
    return to_int_trunc(arg_real(count, tokens, k, def));
}

static float top_xsize(float otherwise)
{
    if (hf_stack && stacksize > 0 && HF_X->data)
        return (float)HF_X->xsize;
    return otherwise;
}

void size_pair(int count, Token *tokens, int *x, int *y, int placeholder_gives_200)
{
    if (count < 2 && hf_stack && stacksize > 0 && HF_X->data) {
        *x = HF_X->xsize;
        *y = HF_X->ysize;
        return;
    }
    // A comma in place of the width gives 200 or the top field's width, depending on the flag. The
    // height defaults to the width, so "300" alone gives 300 by 300.
    float xdef = placeholder_gives_200 && count >= 2 ? 200.0f : top_xsize(200.0f);
    *x = arg_int(count, tokens, 1, xdef);
    *y = arg_int(count, tokens, 2, (float)*x);
}

int single_size(int count, Token *tokens)
{
    return arg_int(count, tokens, 1, top_xsize(200.0f));
}

int dispatch_cmd(int count, Token *tokens)
{
    if (count <= 0)
        return 0;
    const char *word = tokens[0];

    // The executor has already cut the line at ';', so "# a; b" echoes "# a" and then runs b.
    if (word[0] == '#') {
        for (int i = 0; i < count; i++)
            msg_printf("%s ", tokens[i]);
        msg_printf("\n");
        return 0;
    }

    if (keyword_match(word, "help", 1) || keyword_match(word, "?", 1))
        return help_text(count >= 2 ? tokens[1] : "");
    if (count >= 2 && keyword_match(tokens[1], "?", 1))
        return help_text(word);

    const Vocab_row *row = vocab_find(word);
    if (row) {
        int r = row->run(count, tokens);
        // Set whatever r is, so a failed run sets the flag too.
        if (row->flags & VOCAB_CHANGES)
            hf_changed = 1;
        // Tested before VOCAB_RESULT0, which would otherwise turn this failure into 0 and let the
        // line go on.
        if (r == NOT_BUILT) {
            msg_printf("%s: not built yet\n", row->word);
            return 1;
        }
        return (row->flags & VOCAB_RESULT0) ? 0 : r;
    }

    int r = run_macro(word);
    if (r == -1) {
        msg_printf("'%s' not understood.\n", word);
        return 1;
    }
    return r;
}
