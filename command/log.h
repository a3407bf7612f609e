// The command log file.
#ifndef MOX_COMMAND_LOG_H
#define MOX_COMMAND_LOG_H

#include <cstdio>

extern FILE *log_file;
extern int logging;
extern char log_menu_label[16];

void log_line(const char *line);   // "%s\n" when logging is on
int startlog(const char *name);
int stoplog();
void log_close();                  // closes without the trailer line

#endif
