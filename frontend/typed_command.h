// What the workbench may type into the command line on the user's behalf.
#ifndef MOX_FRONTEND_TYPED_COMMAND_H
#define MOX_FRONTEND_TYPED_COMMAND_H

#include <cstddef>

enum { TYPED_OK = 0, TYPED_BREAKS = 1, TYPED_TOO_LONG = 2 };

// text is fmt formatted with its arguments, len its full length.  The
// arguments (a chosen file name, say) must arrive as part of one command:
// they may bring no ';', no brace and no control character that fmt does
// not hold itself, and the whole must fit the field (limit characters),
// because a cut line could be a different command.
int typed_command_check(const char *fmt, const char *text, long len, size_t limit);

#endif
