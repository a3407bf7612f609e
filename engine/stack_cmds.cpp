// Stack listing and rearrangement, and the two-slot clipboard.  Nothing
// here recomputes a range: moved and copied records keep min and max.
#include "engine/stack_cmds.h"

#include <cstdio>
#include <cstring>

#include "engine/msg.h"

// Slot 0 holds the copy of X and slot 1 that of Y, each with its own buffer; clipboard_count tells
// clipboard_paste how many to push.
HF clipboard[2];
int clipboard_count;

int stack_list()
{
    for (int k = 0; k < stacksize; k++) {
        char label[16];
        stack_label(k, label, sizeof label);
        const HF *hf = stack_at(k);
        if (!hf->data) {
            msg_printf("%s: --- \n", label);
            continue;
        }
        // Aligns the sizes: a name of 5 characters gets 9 blanks. Without the floor at 0 a long
        // name would give a negative width, which printf takes as left-justified and pads all the
        // same.
        int pad = 15 - (int)strlen(hf->name) - 1;
        if (pad < 0)
            pad = 0;
        msg_printf("%s: %s %*s[%d x %d] range %1.2e .. %1.2e%s\n", label, hf->name, pad, "",
                   hf->xsize, hf->ysize, hf->min, hf->max, hf->complex ? "  complex" : "");
    }
    return 0;
}

// A private deep copy of X; 1 (after the message) when there is none.
static int copy_of_x(HF *copy)
{
    memset(copy, 0, sizeof *copy);
    if (stack_empty())
        return 1;
    return hf_copy(copy, HF_X);
}

int stack_dup()
{
    HF copy;
    if (copy_of_x(&copy))
        return 1;
    return stack_push_hf(&copy);
}

int stack_swap()
{
    if (stack_empty())
        return 1;
    if (!HF_Y->data) {
        msg_printf("Two elements required for swap operation.\n");
        return 1;
    }
    // Whole records change places, buffer pointers included, so no samples are copied.
    HF t = *HF_X;
    *HF_X = *HF_Y;
    *HF_Y = t;
    return 0;
}

// Moves the record at position n-1 to X and the n-1 above it down one.
static void roll(int n)
{
    // With n = 3, A, B, C from X downward become C, A, B. The loop runs from the far end so that
    // each record is moved before it is overwritten; n = 1 changes nothing.
    HF bottom = *stack_at(n - 1);
    for (int k = n - 1; k > 0; k--)
        *stack_at(k) = *stack_at(k - 1);
    *HF_X = bottom;
}

int stack_rot()
{
    if (stack_empty())
        return 1;
    // Rotates only the length stack_run_length reports, whereas the fixed rotations demand their
    // full count.
    roll(stack_run_length());
    return 0;
}

static int rot_fixed(int n, const char *small_msg, const char *few_msg)
{
    // Checked first, so that stack_at is not asked for a position beyond the slots.
    if (stacksize < n) {
        msg_printf("%s", small_msg);
        return 1;
    }
    if (stack_empty())
        return 1;
    for (int k = 1; k < n; k++)
        if (!stack_at(k)->data) {
            msg_printf("%s", few_msg);
            return 1;
        }
    roll(n);
    return 0;
}

int stack_rot3()
{
    return rot_fixed(3, "Stack is too small for rot3.\n", "Three elements required for rot3 operation.\n");
}

int stack_rot4()
{
    return rot_fixed(4, "Stack is too small for rot4.\n", "Four elements required for rot4 operation.\n");
}

int stack_rotn(int n)
{
    // A count of 0 would make roll start from position -1.
    if (n < 1) {
        msg_printf("rotN needs a count of at least 1; stack unchanged.\n");
        return 1;
    }
    char small_msg[64], few_msg[64];
    snprintf(small_msg, sizeof small_msg, "Stack is too small for rotN %d.\n", n);
    snprintf(few_msg, sizeof few_msg, "Not enough elements for rotN %d.\n", n);
    return rot_fixed(n, small_msg, few_msg);
}

int clipboard_copy1()
{
    HF copy;
    if (copy_of_x(&copy))
        return 1;
    // The old contents go only after the new copy has succeeded, so a failure leaves the clipboard
    // as it was.
    hf_free(&clipboard[0]);
    hf_free(&clipboard[1]);
    clipboard[0] = copy;
    clipboard_count = 1;
    return 0;
}

int clipboard_copy2()
{
    HF cx, cy;
    memset(&cy, 0, sizeof cy);
    if (copy_of_x(&cx))
        return 1;
    hf_free(&clipboard[0]);
    clipboard[0] = cx;
    if (!HF_Y->data || hf_copy(&cy, HF_Y))
        return 1;
    hf_free(&clipboard[1]);
    clipboard[1] = cy;
    clipboard_count = 2;
    return 0;
}

static int paste_slot(int i)
{
    // Pushes a copy rather than the slot's own record, so the same clipboard can be pasted again.
    HF copy;
    memset(&copy, 0, sizeof copy);
    if (hf_copy(&copy, &clipboard[i]))
        return 1;
    return stack_push_hf(&copy);
}

int clipboard_paste()
{
    if (clipboard_count == 1)
        return paste_slot(0);
    if (clipboard_count == 2) {
        // Y goes first so that X ends up on top, in the order they were copied from.
        if (paste_slot(1))
            return 1;
        return paste_slot(0);
    }
    return 1;
}
