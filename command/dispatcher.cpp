// The dispatcher: comments, the two forms of help, then the vocabulary in
// test order, then macros.  The rows of the vocabulary do the argument
// conversion with the helpers below.
#include "command/dispatcher.h"

#include <cstring>

#include "command/help.h"
#include "command/macros.h"
#include "command/vocabulary.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/settings.h"

int arg_present(int count, Token *tokens, int k)
{
    // The count is tested first, so a token past the end is not read; a leading comma marks a
    // skipped argument.
    return count > k && tokens[k][0] != ',';
}

double arg_real(int count, Token *tokens, int k, float def)
{
    float v = def;
    if (arg_present(count, tokens, k))
        parse_float(tokens[k], &v);
    return (double)v;
}

int arg_int(int count, Token *tokens, int k, float def)
{
    // Defaults pass through the same truncation as typed values, so 7.9 gives 7 either way.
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
    // With no size arguments both sides come from X, so a field that is not square keeps its
    // shape.
    if (count < 2 && hf_stack && stacksize > 0 && HF_X->data) {
        *x = HF_X->xsize;
        *y = HF_X->ysize;
        return;
    }
    // With the flag set, ", 300" gives 200 x 300 even when X holds a field. A missing y repeats x,
    // so a lone 300 gives 300 x 300.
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

    if (word[0] == '#') {
        for (int i = 0; i < count; i++)
            msg_printf("%s ", tokens[i]);
        msg_printf("\n");
        return 0;
    }

    if (keyword_match(word, "help", 1) || keyword_match(word, "?", 1))
        return help_text(count >= 2 ? tokens[1] : "");
    // Tested before the lookup, so "word ?" explains a command without running it.
    if (count >= 2 && keyword_match(tokens[1], "?", 1))
        return help_text(word);

    const Vocab_row *row = vocab_find(word);
    if (row) {
        int r = row->run(count, tokens);
        // Set whatever r is, so a failed command also counts as a change.
        if (row->flags & VOCAB_CHANGES)
            hf_changed = 1;
        return (row->flags & VOCAB_RESULT0) ? 0 : r;
    }

    int r = run_macro(word);
    // Only -1 means that no macro matched; other results are passed on as the command's own.
    if (r == -1) {
        msg_printf("'%s' not understood.\n", word);
        return 1;
    }
    return r;
}
