// Operators that tell their variant from the typed word identify it with
// the vocabulary's own minimums (the table lives with the dispatcher).
#ifndef MOX_ENGINE_KEYWORDS_H
#define MOX_ENGINE_KEYWORDS_H

// 1 when the typed word is accepted for the vocabulary word keyword under
// that word's minimum abbreviation.
int word_is(const char *typed, const char *keyword);

#endif
