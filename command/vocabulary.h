// The command vocabulary: every word with its minimum abbreviation, in the order the dispatcher tests them.
#ifndef MOX_COMMAND_VOCABULARY_H
#define MOX_COMMAND_VOCABULARY_H

#include "engine/hooks.h"

enum {
    VOCAB_CHANGES = 1,   // the dispatcher sets hf_changed after the call
    VOCAB_RESULT0 = 2,   // the command always succeeds
};

struct Vocab_row {
    const char *word;
    int min;
    int (*run)(int count, Token *tokens);
    int flags;
};

extern const Vocab_row vocabulary[];
extern const int vocabulary_size;

// The row whose word the typed word names, in test order (null: none).
const Vocab_row *vocab_find(const char *typed);

#endif
