// Script streams: the current script input and the stack of saved streams.
#ifndef MOX_COMMAND_SCRIPT_H
#define MOX_COMMAND_SCRIPT_H

#include <cstddef>
#include <cstdio>

enum { STREAM_STACK_MAX = 10, SCRIPT_LINE_MAX = 510 };

extern FILE *in_stream;     // null while no script is open (standard input)
extern int script_depth;
extern int script_stop;
extern int stream_top;      // newest saved stream, -1 when none

// 0, or -1 (nothing saved) when 10 streams are saved already.
int stream_push();
int stream_pop();
// Reads the next script line into buf (size bytes, at most size - 1
// characters): joins lines inside braces with ';', records and logs it,
// and ends every script on a waiting key.  Returns the line's length.
int script_read_line(char *buf, size_t size);
// Ends every open script: what a key press does.
void script_interrupt();
// The idle step: reads and runs the open scripts line by line.
int script_run();
// Opens a script file for reading; folders are refused like missing files.
FILE *script_open(const char *name);

#endif
