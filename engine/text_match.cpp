// Comparisons of typed words and names without regard to case.
#include "engine/text_match.h"

#include <cctype>
#include <cstring>

// Either string may be the longer one: with keyword "show" and min_len 2, both "sh" and "shower"
// match, while "s" is too short.
int keyword_match(const char *word, const char *keyword, int min_len)
{
    size_t lw = strlen(word), lk = strlen(keyword);
    size_t n = lw < lk ? lw : lk;
    // An empty string never matches, even when min_len is 0 or negative.
    if ((long)n < (long)min_len || n == 0)
        return 0;
    for (size_t i = 0; i < n; i++) {
        unsigned char a = (unsigned char)word[i], b = (unsigned char)keyword[i];
        if (a >= 'A' && a <= 'Z')
            a = (unsigned char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = (unsigned char)(b - 'A' + 'a');
        if (a != b)
            return 0;
    }
    return 1;
}

int strn_nocase_ne(const char *a, const char *b, int n)
{
    // A negative n counts as 0, so nothing is compared and the strings pass as equal.
    size_t m = (size_t)(n < 0 ? 0 : n);
    size_t la = strlen(a), lb = strlen(b);
    if (la < m)
        m = la;
    if (lb < m)
        m = lb;
    for (size_t i = 0; i < m; i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i]))
            return 1;
    return 0;
}

int str_nocase_prefix_eq(const char *a, const char *b)
{
    size_t la = strlen(a), lb = strlen(b);
    // An empty string therefore begins every other one.
    return strn_nocase_ne(a, b, (int)(la < lb ? la : lb)) == 0;
}
