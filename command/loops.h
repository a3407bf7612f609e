// For and do loops.
#ifndef MOX_COMMAND_LOOPS_H
#define MOX_COMMAND_LOOPS_H

#include <cstddef>

extern int loop_depth;   // loops in progress, never below 0

// from, to and step are used in single precision.  Returns 0, the failing
// run's result, or 1 after a key press, a body that does not fit or a step
// that no longer changes the loop variable.
int for_loop(double from, double to, double step, const char *body);

// Replaces one level's variables (%<int>, %<real>, %<digits><count>) in
// text, in place; text holds size bytes.  Returns 0, or -1 when the result
// would not fit (text is then unspecified).
int for_subst(char *text, size_t size, float value, int ivalue, long long count,
              char real_letter, char int_letter, char count_letter);

#endif
