// The check on text typed for the user: see typed_command.h.
#include "frontend/typed_command.h"

// Characters that would let inserted text end the command, start another
// or open a block of its own.
static long count_breaking(const char *s)
{
    long n = 0;
    for (; *s; s++)
        if (*s == ';' || *s == '{' || *s == '}' || (unsigned char)*s < ' ')
            n++;
    return n;
}

int typed_command_check(const char *fmt, const char *text, long len, size_t limit)
{
    if (len < 0 || (size_t)len > limit)
        return TYPED_TOO_LONG;
    if (count_breaking(text) > count_breaking(fmt))
        return TYPED_BREAKS;
    return TYPED_OK;
}
