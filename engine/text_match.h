// Comparisons of typed words and names without regard to case, for every
// folder: the abbreviation rule of commands and settings, and the prefix
// tests of help topics and file extensions.
#ifndef MOX_ENGINE_TEXT_MATCH_H
#define MOX_ENGINE_TEXT_MATCH_H

// 1 when word and keyword agree, case aside, over the shorter of the two and
// that is at least min_len (and at least 1) characters long.
int keyword_match(const char *word, const char *keyword, int min_len);
// 0 when a and b agree, case aside, over their first n characters (or up
// to the end of the shorter one); 1 otherwise.
int strn_nocase_ne(const char *a, const char *b, int n);
// 1 when the shorter of a and b begins the other, case aside.
int str_nocase_prefix_eq(const char *a, const char *b);

#endif
