// Command-line executor and tokenizer: lines are cut at ';' outside braces, commands into tokens, and each command is dispatched until one fails.
#ifndef MOX_COMMAND_EXECUTOR_H
#define MOX_COMMAND_EXECUTOR_H

#include <cstddef>

#include "engine/hooks.h"   // Token

enum { CMD_BUFFER_SIZE = 512, MAX_TOKENS = 20 };

extern char cmd_buffer[CMD_BUFFER_SIZE];
extern int cmd_pos;

int exec_cmdline();
int tokenize_cmd(const char *text, int *count, Token *tokens);
// Joins tokens first..count-1 with single blanks into out (out_size bytes,
// cut to fit).  Always returns 1.
int tokens_join(Token *tokens, int first, int count, char *out, size_t out_size);
// Copies text into cmd_buffer (cut to 511 characters), sets cmd_pos to 0
// and runs it: how macros, loops and scripts re-enter the executor.
int exec_text(const char *text);

#endif
