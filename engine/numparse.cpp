// Number prefixes of typed text, read the way "%f" and "%d" read them.
#include "engine/numparse.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

// The longest prefix that "%f" would read, decimal forms only.
int parse_float(const char *s, float *out)
{
    const char *p = s;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        p++;
    const char *start = p;
    if (*p == '+' || *p == '-')
        p++;
    int digits = 0;
    while (isdigit((unsigned char)*p)) {
        p++;
        digits++;
    }
    if (*p == '.') {
        p++;
        while (isdigit((unsigned char)*p)) {
            p++;
            digits++;
        }
    }
    if (!digits)
        return 0;
    // "0x10" reads as 0 followed by text: only the decimal 0 counts, and a
    // hexadecimal form is no number at all.
    if ((start[0] == '0' || ((start[0] == '+' || start[0] == '-') && start[1] == '0')) &&
        (*p == 'x' || *p == 'X') && p - start <= 2)
        return 0;
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        if (*q == '+' || *q == '-')
            q++;
        if (isdigit((unsigned char)*q)) {
            while (isdigit((unsigned char)*q))
                q++;
            p = q;
        }
    }
    char buf[512];
    size_t n = (size_t)(p - start);
    if (n >= sizeof buf)
        n = sizeof buf - 1;
    memcpy(buf, start, n);
    buf[n] = '\0';
    *out = strtof(buf, nullptr);
    return 1;
}

int parse_int(const char *s, int *out)
{
    const char *p = s;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        p++;
    int neg = 0;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    if (!isdigit((unsigned char)*p))
        return 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return 0;
    long long v = 0;
    while (isdigit((unsigned char)*p)) {
        if (v < 10000000000LL)
            v = v * 10 + (*p - '0');
        p++;
    }
    if (neg)
        v = -v;
    *out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
    return 1;
}
