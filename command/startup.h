// Program start: options, banner, script file, start values and the stack.
#ifndef MOX_COMMAND_STARTUP_H
#define MOX_COMMAND_STARTUP_H

extern char script_file[256];

void usage(const char *progname);
void banner();
// Reads the options and prepares everything up to the hand-over to the
// front end.  Returns -1 to go on, or the exit status to end with.
int program_start(int argc, char **argv);

#endif
