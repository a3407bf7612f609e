// The yardstick of whole-process runs: "mox-copy-passes N K" fills one
// buffer of N x N samples, then copies it K times between that buffer and
// a second one (allocated at the first copy, so it pays its first touch as
// a command's first result does) with the library's memcpy, which picks
// the widest vector unit and streaming stores by itself.  Run with K and
// with 0, the difference is what K copies of the same bytes cost.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const long n = atol(argv[1]), k = atol(argv[2]);
    if (n < 1 || k < 0)
        return 2;
    const size_t count = (size_t)n * (size_t)n;
    float *a = (float *)malloc(count * sizeof(float));
    if (!a)
        return 1;
    for (size_t i = 0; i < count; i++)
        a[i] = (float)(i % 1000) * 0.001f;
    float *b = nullptr;
    for (long j = 0; j < k; j++) {
        if (!b && !(b = (float *)malloc(count * sizeof(float))))
            return 1;
        memcpy(b, a, count * sizeof(float));
        float *t = a;
        a = b;
        b = t;
    }
    printf("%g\n", a[count / 2]);
    free(a);
    free(b);
    return 0;
}
