// HF records and the HF stack ring.
#include "engine/hf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/msg.h"

// Allocates, copies and measures heightfield records and keeps them in a circular array, where
// moving stack_top by one slot pushes or pops. A slot whose data is null counts as empty, and the
// stack calls test for that. Pushing a record and resizing the ring hand samples over by plain
// struct assignment, then zero the source so that one owner remains. stack_init must succeed
// before stack_at or stack_push, because both take a remainder by stacksize.
HF *hf_stack = nullptr;
int stacksize = 0;
int stack_top = 0;

int hf_size_ok(long long xsize, long long ysize, int planes)
{
    if (xsize < 1 || ysize < 1 || planes < 1)
        return 0;
    // Keep the byte count inside what a 32-bit signed count of samples and
    // the allocator can address.
    const long long limit = (long long)(INT32_MAX / 4);
    // Bounding each side first keeps the 64-bit product below from overflowing.
    if (xsize > limit || ysize > limit)
        return 0;
    // The limit is 536870911 samples, so 16384 x 16384 (268435456) passes with one plane but not
    // with two, where 268435455 is the most.
    if (xsize * ysize > limit / planes)
        return 0;
    return 1;
}

void hf_set_name(HF *hf, const char *name)
{
    // strncpy writes no terminator when the name has 14 or more characters, hence the explicit
    // zeros after it.
    strncpy(hf->name, name ? name : "", 14);
    hf->name[14] = '\0';
    hf->name[15] = '\0';
}

// Blocks of samples that left X (a result replaced X, or X was popped, as
// the operators on two fields do) are kept as spares for the records that
// follow, so that an operator whose result has the size of one works in
// memory that is already mapped instead of paying a page fault for every
// page of a fresh allocation.  A few are kept, not one: a command sequence
// such as "paste; half; pop" needs a block of each size it makes.  A
// request that no spare fits gives every spare back before it allocates,
// so fresh samples never come on top of spares: a block only moves
// between the fields and the spares, and the two together never hold more
// than the fields alone have held at some earlier moment.  Only X's
// samples become spares: the operator had them resident anyway, while
// other freed samples are given back at once.
enum { SPARE_SLOTS = 4 };
struct Spare {
    float *data;
    size_t count;
};
static Spare spares[SPARE_SLOTS];  // oldest first
static int spares_kept = 0;

static void release_spares()
{
    for (int i = 0; i < spares_kept; i++)
        free(spares[i].data);
    spares_kept = 0;
}

static void keep_spare(float *data, size_t count)
{
    if (spares_kept == SPARE_SLOTS) {
        free(spares[0].data);
        memmove(spares, spares + 1, (SPARE_SLOTS - 1) * sizeof *spares);
        spares_kept--;
    }
    spares[spares_kept].data = data;
    spares[spares_kept].count = count;
    spares_kept++;
}

static float *take_samples(size_t n, int zeroed)
{
    for (int i = spares_kept - 1; i >= 0; i--) {
        if (spares[i].count != n)
            continue;
        float *d = spares[i].data;
        memmove(spares + i, spares + i + 1, (size_t)(spares_kept - 1 - i) * sizeof *spares);
        spares_kept--;
        if (zeroed)
            memset(d, 0, n * sizeof(float));
        return d;
    }
    release_spares();
    return zeroed ? (float *)calloc(n, sizeof(float)) : (float *)malloc(n * sizeof(float));
}

// The one place samples are allocated.
static int new_planes(HF *hf, int xsize, int ysize, const char *name, int planes, int zeroed = 1)
{
    memset(hf, 0, sizeof *hf);
    if (!hf_size_ok(xsize, ysize, planes)) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    size_t n = (size_t)xsize * (size_t)ysize * (size_t)planes;
    float *data = take_samples(n, zeroed);
    if (!data) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    hf->data = data;
    hf->xsize = xsize;
    hf->ysize = ysize;
    hf->complex = planes == 2;
    hf->min = 0.0f;
    hf->max = 0.0f;
    hf_set_name(hf, name);
    return 0;
}

int hf_new(HF *hf, int xsize, int ysize, const char *name)
{
    return new_planes(hf, xsize, ysize, name, 1);
}

int hf_new_complex(HF *hf, int xsize, int ysize, const char *name)
{
    return new_planes(hf, xsize, ysize, name, 2);
}

int hf_new_unset(HF *hf, int xsize, int ysize, int planes, const char *name)
{
    return new_planes(hf, xsize, ysize, name, planes == 2 ? 2 : 1, 0);
}

// Under AddressSanitizer no spare is kept: popped samples are freed at
// once, so that a pointer still held into them is reported, not quietly
// handed the next field's samples.
#if defined(__SANITIZE_ADDRESS__)
#define MOX_KEEP_SPARE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOX_KEEP_SPARE 0
#endif
#endif
#ifndef MOX_KEEP_SPARE
#define MOX_KEEP_SPARE 1
#endif

// X's samples become a spare and X's record is emptied.
static void keep_x_as_spare()
{
    HF *x = HF_X;
    if (!MOX_KEEP_SPARE)
        free(x->data);
    else if (x->data)
        keep_spare(x->data, (size_t)x->xsize * x->ysize * (x->complex ? 2 : 1));
    memset(x, 0, sizeof *x);
}

void hf_replace_x(HF *result)
{
    HF *x = HF_X;
    if (x->data == result->data)
        memset(x, 0, sizeof *x);  // the result is X's own samples
    else
        keep_x_as_spare();
    *x = *result;
    memset(result, 0, sizeof *result);
}

void hf_free(HF *hf)
{
    // A record already emptied may be freed again, since free ignores null, but one never
    // initialised may not.
    free(hf->data);
    memset(hf, 0, sizeof *hf);
}

int hf_copy(HF *dst, const HF *src)
{
    if (!src->data)
        return 1;
    HF tmp;
    int rc = hf_new_unset(&tmp, src->xsize, src->ysize, src->complex ? 2 : 1, src->name);
    // The source may be the destination's own slot only through a caller's
    // mistake; copy before releasing so that never reads freed memory.
    if (rc == 0) {
        size_t n = (size_t)src->xsize * src->ysize * (src->complex ? 2 : 1);
        memcpy(tmp.data, src->data, n * sizeof(float));
        memcpy(tmp.name, src->name, sizeof tmp.name);
        tmp.min = src->min;
        tmp.max = src->max;
    }
    if (dst != src)
        hf_free(dst);
    if (rc)
        return 1;
    *dst = tmp;
    return 0;
}

HF *stack_at(int k)
{
    // The remainder takes the sign of the dividend: with 4 slots, top 1 and k 3 it is -2, which
    // the correction turns into slot 2.
    int i = (stack_top - k) % stacksize;
    if (i < 0)
        i += stacksize;
    return &hf_stack[i];
}

void stack_label(int k, char *out, size_t size)
{
    if (k >= 0 && k < 3)
        snprintf(out, size, "%c", "XYZ"[k]);
    else
        snprintf(out, size, "%d", k + 1);
}

int stack_empty()
{
    // The order matters: HF_X divides by stacksize, so the ring must be known to exist first.
    if (!hf_stack || stacksize < 1 || !HF_X->data) {
        msg_printf("Oops: stack empty.\n");
        return 1;
    }
    return 0;
}

int hf_name(const char *name)
{
    if (stack_empty())
        return 1;
    hf_set_name(HF_X, name);
    return 0;
}

HF *stack_push()
{
    // On a full ring the next slot holds the oldest record, which is released to make room.
    stack_top = (stack_top + 1) % stacksize;
    HF *slot = &hf_stack[stack_top];
    hf_free(slot);
    return slot;
}

int stack_push_hf(HF *hf)
{
    HF *slot = stack_push();
    *slot = *hf;
    // Without this the caller's record would still point at samples the stack now owns.
    memset(hf, 0, sizeof *hf);
    return 0;
}

int stack_pop()
{
    if (stack_empty())
        return 1;
    keep_x_as_spare();
    stack_top = stack_top == 0 ? stacksize - 1 : stack_top - 1;
    return 0;
}

int stack_run_length()
{
    int n = 0;
    // The bound on n ends the walk on a full ring, where no empty slot would stop it.
    while (n < stacksize && stack_at(n)->data)
        n++;
    return n;
}

// A ring of more slots than this is refused like a failed allocation:
// nobody keeps a million heightfields, and the request is a typing slip.
static HF *new_slots(int n)
{
    return n >= 1 && n <= (1 << 20) ? (HF *)calloc((size_t)n, sizeof(HF)) : nullptr;
}

int stack_init(int n)
{
    // The new array comes first: when it cannot be had the old stack stays
    // whole and usable.
    HF *slots = new_slots(n);
    if (!slots) {
        msg_printf("Memory allocation for stacksize = %d failed.\n", n);
        return 1;
    }
    // On the first call stacksize is 0 and hf_stack null, so nothing is released.
    for (int i = 0; i < stacksize; i++)
        hf_free(&hf_stack[i]);
    free(hf_stack);
    hf_stack = slots;
    stacksize = n;
    stack_top = 0;
    return 0;
}

int stack_resize(int n)
{
    HF *slots = new_slots(n);
    if (!slots) {
        msg_printf("Memory allocation for stacksize = %d failed.\n", n);
        return 1;
    }
    // Only the unbroken run from X down is carried over; records beyond an empty slot are freed
    // with the old ring.
    int run = stack_run_length();
    int new_top = 0;
    int dst = 0;
    // Oldest first into slots 1, 2, ... wrapping to 0: the newest n survive.
    for (int k = run - 1; k >= 0; k--) {
        // Five records moved into 3 slots land in 1, 2, 0, 1, 2: the last two replace the oldest
        // pair, and X ends in slot 2.
        dst = (dst + 1) % n;
        hf_free(&slots[dst]);
        HF *src = stack_at(k);
        slots[dst] = *src;
        // Clearing the old slot keeps the sweep below from freeing samples that have just moved.
        memset(src, 0, sizeof *src);
        new_top = dst;
    }
    for (int i = 0; i < stacksize; i++)
        hf_free(&hf_stack[i]);
    free(hf_stack);
    hf_stack = slots;
    stacksize = n;
    stack_top = run ? new_top : 0;
    return 0;
}
