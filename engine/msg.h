// The message channel, the abbreviation rule and the keyboard poll: the
// three services every other unit leans on.
#ifndef MOX_ENGINE_MSG_H
#define MOX_ENGINE_MSG_H

#include "engine/text_match.h"   // keyword_match, the abbreviation rule

enum { MSG_BUFFER_MAX = 5001, MSG_TEXT_MAX = 1023 };

extern char msg_buffer[5024];

void msg_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void msg_clear();

// Nonzero while a key waits in the keyboard buffer; the key stays there.
int key_hit();
// Takes the waiting key out of the buffer (0 when none).
int key_read();

#endif
