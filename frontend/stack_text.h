// The text of the stack box: every slot of the HF stack with its name,
// size and range.  Plain text only, so that it is checked without a screen.
#ifndef MOX_FRONTEND_STACK_TEXT_H
#define MOX_FRONTEND_STACK_TEXT_H

#include <cstddef>

// Writes the listing into out (size bytes, always terminated).  A stack too
// large for the text ends the listing at the last slot that fits whole.
void stack_text_build(char *out, size_t size);

#endif
