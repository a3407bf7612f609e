// The Enter road every command line takes: skip leading blanks, record it in the history and the log, echo it and run it.
#ifndef MOX_COMMAND_ENTER_H
#define MOX_COMMAND_ENTER_H

// Runs one line: typed, sent by a menu or button, or read from a script.
// Lines arriving while no script runs are recorded in the history and the
// log.  Returns the executor's result.
int enter_line(const char *line);

#endif
