// What the file selectors decide without a screen: whether a chosen path
// can be typed as one argument of a command, and the loops that ask again
// when a file is missing or already there.  The selector, the question box
// and the file tests come in as functions, so the loops run headless too.
#ifndef MOX_FRONTEND_FILE_CHOICE_H
#define MOX_FRONTEND_FILE_CHOICE_H

#include <cstddef>

// A path typed after a command word reaches the command as the same text
// only when the tokenizer leaves it whole: no ";" (it would end the
// command), no brace (a block), no comma (an argument separator), no run
// of blanks and no blank at either end (tokens are joined with single
// blanks), no control character.
enum {
    PATH_OK,
    PATH_EMPTY,
    PATH_SEMICOLON,
    PATH_BRACE,
    PATH_COMMA,
    PATH_BLANKS,
    PATH_CONTROL
};
int chosen_path_check(const char *path);
// The reason as the second line of the refusal's alert.
const char *chosen_path_problem(int check);

// What the loops may do to the user and the file system.
struct Select_io {
    void *ctx;
    // The file selector: 1 when a file was chosen (path holds it), 0 when
    // the user gave up.
    int (*select)(void *ctx, const char *title, char *path, int size, const char *ext);
    int (*exists)(void *ctx, const char *path);
    // A question with three buttons: the number of the button pressed (1..3).
    int (*ask)(void *ctx, const char *line, const char *b1, const char *b2, const char *b3,
               int k1, int k2, int k3);
    // A one-button alert.
    void (*tell)(void *ctx, const char *line1, const char *line2);
    // Deletes a file: 0 when it is gone.
    int (*remove)(void *ctx, const char *path);
};

enum {
    SELECT_MUST_EXIST,     // "Can't find": OK / Try again / Cancel
    SELECT_SAVE,           // "already exists. Overwrite?": Yes / No / Cancel
    SELECT_LOG             // "already exists": Append / Overwrite / Cancel
};

// Runs the selector until the user accepts a file (1) or gives up (0).  A
// path the command could not take whole is refused with an alert that
// says why, and the selector opens again.
int select_loop(const Select_io *io, int kind, const char *title, char *path, int size,
                const char *ext);

#endif
