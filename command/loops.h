// For and do loops.
#ifndef MOX_COMMAND_LOOPS_H
#define MOX_COMMAND_LOOPS_H

int for_loop(double from, double to, double step, const char *body);

#endif
