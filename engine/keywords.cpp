// word_is: the abbreviation rule with the command words' own minimums.
#include "engine/keywords.h"

#include "engine/text_match.h"

int word_is(const char *typed, const char *keyword)
{
    const int min = command_word_min(keyword);
    return min > 0 && keyword_match(typed, keyword, min);
}
