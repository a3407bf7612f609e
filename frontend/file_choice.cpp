// The selector loops and the path rule: see file_choice.h.
#include "frontend/file_choice.h"

#include <cstdio>
#include <cstring>

#include "engine/msg.h"

// Checks a path the user picked and repeats the selector until the choice is settled. select_loop
// opens the selector through the caller's function table, runs the path check on the result, and
// only then tests whether the file exists. A row of the questions table, picked by kind, says when
// to ask and what each button leads to.
int chosen_path_check(const char *path)
{
    if (!path || !*path)
        return PATH_EMPTY;
    size_t n = strlen(path);
    if (path[0] == ' ' || path[n - 1] == ' ')
        return PATH_BLANKS;
    for (size_t i = 0; i < n; i++) {
        // Unsigned, so that bytes above 127 do not turn negative where char is signed and count as
        // control characters below.
        unsigned char c = (unsigned char)path[i];
        if (c == ';')
            return PATH_SEMICOLON;
        if (c == '{' || c == '}')
            return PATH_BRACE;
        if (c == ',')
            return PATH_COMMA;
        // At the last character path[i + 1] is the terminator, so looking ahead stays inside the
        // string.
        if (c == ' ' && path[i + 1] == ' ')
            return PATH_BLANKS;
        if (c < ' ' || c == 127)
            return PATH_CONTROL;
    }
    return PATH_OK;
}

const char *chosen_path_problem(int check)
{
    switch (check) {
    case PATH_EMPTY:
        return "No file name was given.";
    case PATH_SEMICOLON:
        return "A ';' would end the command.";
    case PATH_BRACE:
        return "A brace would start a block.";
    case PATH_COMMA:
        return "A comma would split the name.";
    case PATH_BLANKS:
        return "Blanks at an end or in a row would be lost.";
    case PATH_CONTROL:
        return "It holds a control character.";
    }
    return "";
}

namespace {

enum { ACCEPT, RETRY, GIVE_UP, DELETE_AND_ACCEPT };

// Each selector's question: asked when the file is missing (or, for the
// save selectors, when it exists), with what each button does.
struct Question {
    int ask_when_there;
    const char *format;
    const char *button[3];
    int key[3];
    int action[3];
};

// Indexed by kind, so the rows must keep the order of the SELECT_ values; each format takes one
// %s, the path.
const Question questions[] = {
    // SELECT_MUST_EXIST
    {0, "Can't find %s", {"OK", "Try again", "Cancel"}, {13, 't', 0}, {GIVE_UP, RETRY, GIVE_UP}},
    // SELECT_SAVE
    {1, "%s already exists. Overwrite?", {"Yes", "No", "Cancel"}, {'y', 'n', 0},
     {ACCEPT, RETRY, GIVE_UP}},
    // SELECT_LOG
    {1, "%s already exists", {"Append", "Overwrite", "Cancel"}, {'y', 'n', 0},
     {ACCEPT, DELETE_AND_ACCEPT, GIVE_UP}},
};

}  // namespace

int select_loop(const Select_io *io, int kind, const char *title, char *path, int size,
                const char *ext)
{
    const Question &q = questions[kind >= SELECT_MUST_EXIST && kind <= SELECT_LOG ? kind : 0];
    char line[300];
    for (;;) {
        if (!io->select(io->ctx, title, path, size, ext))
            return 0;
        int check = chosen_path_check(path);
        if (check != PATH_OK) {
            snprintf(line, sizeof line, "Can't use %s", path);
            io->tell(io->ctx, line, chosen_path_problem(check));
            continue;
        }
        // Accepts without a question unless the file's presence matches the case the row asks
        // about: SELECT_SAVE with a new name compares 0 != 1 and returns 1, with an existing file
        // 1 != 1 and goes on to ask.
        if ((io->exists(io->ctx, path) != 0) != (q.ask_when_there != 0))
            return 1;
        snprintf(line, sizeof line, q.format, path);
        int answer = io->ask(io->ctx, line, q.button[0], q.button[1], q.button[2], q.key[0],
                             q.key[1], q.key[2]);
        // Buttons count from 1 and actions from 0; an answer outside 1 to 3 gives up instead of
        // indexing past the row.
        switch (answer >= 1 && answer <= 3 ? q.action[answer - 1] : GIVE_UP) {
        case ACCEPT:
            return 1;
        case RETRY:
            break;
        case DELETE_AND_ACCEPT:
            // The log is opened for appending all the same; say that the
            // old text stays.
            if (io->remove(io->ctx, path) != 0)
                msg_printf("Could not delete %s: the log goes on at its end.\n", path);
            return 1;
        default:
            return 0;
        }
    }
}
