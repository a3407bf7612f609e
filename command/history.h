// The command history: the last 100 command lines.
#ifndef MOX_COMMAND_HISTORY_H
#define MOX_COMMAND_HISTORY_H

enum { HISTORY_LINES = 100 };

extern char cmd_history[HISTORY_LINES][512];
extern int history_index;
extern int history_on;

// A typed or menu line: the index advances and stops at 99, the oldest
// line moving out.
void history_add_typed(const char *line);
// A script line: the index advances around the ring.
void history_add_script(const char *line);
int history_show(int n);

#endif
