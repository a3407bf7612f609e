// Executor and tokenizer.  Every level of exec_cmdline keeps its own copy
// of the line and its own token table, so a macro, loop or script that
// re-enters it through cmd_buffer leaves the outer line intact.
#include "command/executor.h"

#include <cstring>

#include "command/dispatcher.h"
#include "engine/hooks.h"
#include "engine/msg.h"

// Runs the line held in cmd_buffer, starting at cmd_pos. exec_cmdline cuts off one command at a
// time, has tokenize_cmd split it and hands the tokens to dispatch_cmd, until the line ends or a
// result is nonzero. Text in braces stays one token, so a body with blanks and semicolons reaches
// its command whole. Nested runs share both globals, so a caller must set them before each run, as
// exec_text does.
char cmd_buffer[CMD_BUFFER_SIZE];
int cmd_pos;

int tokenize_cmd(const char *text, int *count, Token *tokens)
{
    int n = 0;
    const char *p = text;
    int too_many = 0;

    auto add = [&](const char *start, size_t len) -> bool {
        if (n >= MAX_TOKENS) {
            too_many = 1;
            return false;
        }
        if (len >= CMD_BUFFER_SIZE) {
            msg_printf("String too long: %s\n", start);
            len = CMD_BUFFER_SIZE - 1;
        }
        memcpy(tokens[n], start, len);
        tokens[n][len] = '\0';
        n++;
        return true;
    };

    while (*p == ' ')
        p++;
    int separated = 0;   // separator characters seen before this token
    while (*p && !too_many) {
        const char *start = p;
        int depth = 0;
        while (*p) {
            char c = *p;
            if (depth == 0 && (c == ' ' || c == ','))
                break;
            if (c == '{') {
                // After the command word, an opening brace also ends a plain token: "w 5{x}" gives
                // w, 5 and {x}, while "w{x}" stays one token.
                if (depth == 0 && p != start && separated && *start != '{')
                    break;
                depth++;
            } else if (c == '}') {
                depth--;
            }
            p++;
        }
        if (!add(start, (size_t)(p - start)))
            break;
        // Separators: blanks are skipped; after an argument the first comma
        // is plain, every further comma is a placeholder.
        int first_comma_plain = n > 1;
        separated = 0;
        // "w 1,,3" gives w, 1, a comma and 3. In "w ,3" the comma directly follows the command
        // word, so it is a placeholder at once.
        while (*p == ' ' || *p == ',') {
            separated = 1;
            if (*p == ',') {
                if (first_comma_plain)
                    first_comma_plain = 0;
                else if (!add(",", 1))
                    break;
            }
            p++;
        }
        if (*p == '{')
            separated = 1;
    }
    if (too_many)
        msg_printf("Too many tokens!\n");
    *count = n;
    return n;
}

int tokens_join(Token *tokens, int first, int count, char *out, size_t out_size)
{
    if (out_size == 0)
        return 1;
    size_t len = 0;
    out[0] = '\0';
    for (int i = first; i < count; i++) {
        if (i > first && len + 1 < out_size)
            out[len++] = ' ';
        size_t tl = strlen(tokens[i]);
        // Leaves one byte for the terminator: with out_size 8, "abc" and "defgh" join to "abc
        // def".
        if (len + tl >= out_size)
            tl = out_size - 1 - len;
        memcpy(out + len, tokens[i], tl);
        len += tl;
        out[len] = '\0';
        if (len + 1 >= out_size)
            break;
    }
    return 1;
}

int exec_cmdline()
{
    char line[CMD_BUFFER_SIZE];
    memcpy(line, cmd_buffer, sizeof line);
    line[CMD_BUFFER_SIZE - 1] = '\0';

    Token tokens[MAX_TOKENS];
    memset(tokens, 0, sizeof tokens);

    size_t len = strlen(line);
    // A start at or past the end becomes len, which yields one empty command and result 0.
    size_t pos = cmd_pos > 0 && (size_t)cmd_pos < len ? (size_t)cmd_pos : (cmd_pos > 0 ? len : 0);
    int depth = 0;
    int result = 0;
    for (;;) {
        // The previous command may have re-entered the executor and overwritten the buffer, so the
        // outer line is put back before each command.
        memcpy(cmd_buffer, line, sizeof line);
        char command[CMD_BUFFER_SIZE];
        size_t k = 0;
        while (pos < len) {
            char c = line[pos];
            if (c == ';' && depth == 0)
                break;
            if (c == '{')
                depth++;
            else if (c == '}')
                depth--;
            command[k++] = c;
            pos++;
        }
        command[k] = '\0';
        // A line ending in ';' is not at its end yet: "a;" runs a, then an empty command whose
        // result is 0.
        int at_end = pos >= len;
        if (!at_end)
            pos++;   // past the ';'

        int count = 0;
        tokenize_cmd(command, &count, tokens);
        result = dispatch_cmd(count, tokens);
        hooks.stackwin_redraw();
        // The table is reused, so leftovers are cleared; a read past the next command's count then
        // finds an empty string.
        for (int i = 0; i < count && i < MAX_TOKENS; i++)
            tokens[i][0] = '\0';

        if (at_end || result != 0)
            break;
    }
    return result;
}

int exec_text(const char *text)
{
    size_t n = strlen(text);
    if (n > CMD_BUFFER_SIZE - 1)
        n = CMD_BUFFER_SIZE - 1;
    memcpy(cmd_buffer, text, n);
    cmd_buffer[n] = '\0';
    cmd_pos = 0;
    return exec_cmdline();
}
