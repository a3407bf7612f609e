// Script streams: the current script input and the stack of saved streams.
#ifndef MOX_COMMAND_SCRIPT_H
#define MOX_COMMAND_SCRIPT_H

#include <cstdio>

extern FILE *in_stream;     // null while no script is open (standard input)
extern int script_depth;
extern int script_stop;

int stream_push();
int stream_pop();
// The idle step: reads and runs the open scripts line by line.
int script_run();

#endif
