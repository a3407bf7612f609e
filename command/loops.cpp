// For and do loops: the body is substituted for each value of the loop
// variable and run as a command line.  Each of the first four nesting
// levels has its own letters, so an inner body sees every outer value;
// the outer loop has already replaced its own letters throughout the
// inner loop's text before the inner loop starts.
#include "command/loops.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "command/executor.h"
#include "engine/msg.h"
#include "engine/numconv.h"

int loop_depth;

namespace {

const char loop_letters[] = "ijklnopqrstu";

// One pass: every '%' that starts a match is replaced by what make() puts
// into rep; the rest is copied.  match() returns the length matched (0: no
// match) at a '%'.
template <class Match, class Make>
int subst_pass(char *text, size_t size, Match match, Make make)
{
    char out[4096];
    size_t cap = size < sizeof out ? size : sizeof out;
    size_t o = 0;
    for (const char *p = text; *p;) {
        size_t len = *p == '%' ? match(p) : 0;
        char rep[64];
        const char *src = p;
        size_t n = 1;
        int width = 0;
        if (len) {
            width = make(p, len, rep, sizeof rep);
            src = rep;
            n = strlen(rep);
        }
        size_t pad = width > (int)n ? (size_t)width - n : 0;
        if (o + pad + n >= cap)
            return -1;
        memset(out + o, '0', pad);
        o += pad;
        memcpy(out + o, src, n);
        o += n;
        p += len ? len : 1;
    }
    out[o] = '\0';
    memcpy(text, out, o + 1);
    return 0;
}

}  // namespace

int for_subst(char *text, size_t size, float value, int ivalue, long long count,
              char real_letter, char int_letter, char count_letter)
{
    auto letter = [](char c) {
        return [c](const char *p) -> size_t { return p[1] == c ? 2 : 0; };
    };
    if (subst_pass(text, size, letter(int_letter),
                   [&](const char *, size_t, char *rep, size_t rs) {
                       snprintf(rep, rs, "%d", ivalue);
                       return 0;
                   }))
        return -1;
    if (subst_pass(text, size, letter(real_letter),
                   [&](const char *, size_t, char *rep, size_t rs) {
                       snprintf(rep, rs, "%f", (double)value);
                       return 0;
                   }))
        return -1;
    // "%<digits><count letter>": the count, zero-padded to the width.
    auto count_match = [&](const char *p) -> size_t {
        const char *q = p + 1;
        while (*q >= '0' && *q <= '9')
            q++;
        return *q == count_letter ? (size_t)(q - p) + 1 : 0;
    };
    return subst_pass(text, size, count_match, [&](const char *p, size_t len, char *rep, size_t rs) {
        long width = 0;
        for (const char *q = p + 1; q < p + len - 1; q++)
            if (width < 100000)
                width = width * 10 + (*q - '0');
        snprintf(rep, rs, "%lld", count);
        return (int)width;
    });
}

int for_loop(double from_d, double to_d, double step_d, const char *body)
{
    int level = loop_depth >= 0 && loop_depth <= 3 ? loop_depth : 0;
    loop_depth++;
    auto leave = [](int r) {
        if (loop_depth > 0)
            loop_depth--;
        return r;
    };

    char text[CMD_BUFFER_SIZE];
    if (*body == '{')
        body++;
    size_t n = strlen(body);
    if (n && body[n - 1] == '}')
        n--;
    if (n > CMD_BUFFER_SIZE - 1) {
        msg_printf("Loop body is too long\n");
        return leave(1);
    }

    float from = (float)from_d, to = (float)to_d, step = (float)step_d;
    int up = to >= from;
    step = up ? std::fabs(step) : -std::fabs(step);
    char rl = loop_letters[8 + level], il = loop_letters[level], cl = loop_letters[4 + level];

    long long count = 0;
    for (float v = from; up ? v <= to : v >= to;) {
        count++;
        memcpy(text, body, n);
        text[n] = '\0';
        if (for_subst(text, sizeof text, v, to_int_trunc(v), count, rl, il, cl)) {
            msg_printf("Loop body is too long after substitution\n");
            return leave(1);
        }
        int r = exec_text(text);
        if (r != 0)
            return leave(r);
        if (key_hit()) {
            // The key stays waiting: it ends every enclosing loop too.
            loop_depth = 0;
            return 1;
        }
        float next = v + step;
        if (next == v) {
            msg_printf("Loop stopped: the step no longer changes the loop variable %f\n", (double)v);
            return leave(1);
        }
        v = next;
    }
    return leave(0);
}
