// The stack box's listing, rebuilt at every draw of the box: per slot a
// label line with name and size and a line with the range, or a dashed
// line and an empty one for an empty slot.
#include "frontend/stack_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/hf.h"

// Appends to out only what fits whole; returns 0 when it did not fit.
static int append(char *out, size_t size, size_t *len, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));
static int append(char *out, size_t size, size_t *len, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(out + *len, size - *len, fmt, ap);
    va_end(ap);
    if (n < 0 || (size_t)n >= size - *len) {
        out[*len] = '\0';
        return 0;
    }
    *len += (size_t)n;
    return 1;
}

void stack_text_build(char *out, size_t size)
{
    size_t len = 0;
    if (!size)
        return;
    out[0] = '\0';
    if (!hf_stack)
        return;
    for (int n = 0; n < stacksize; n++) {
        size_t slot_start = len;
        char label[16];
        stack_label(n, label, sizeof label);
        const HF *hf = stack_at(n);
        int ok;
        if (!hf || !hf->data) {
            ok = append(out, size, &len, "%s: ------ \n\n", label);
        } else {
            int pad = 14 - (int)strlen(hf->name);
            if (pad < 0)
                pad = 0;
            ok = append(out, size, &len, "%s: %s %*s[%d x %d]\n", label, hf->name, pad, "",
                        hf->xsize, hf->ysize) &&
                 append(out, size, &len, "%s %1.2e to %1.2e\n", hf->complex ? "  cplx" : "      ",
                        (double)hf->min, (double)hf->max);
        }
        if (!ok) {
            out[slot_start] = '\0';
            return;
        }
    }
}

