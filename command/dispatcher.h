// The command dispatcher: matches the command word against the vocabulary in its fixed order, converts the arguments and calls the operation.
#ifndef MOX_COMMAND_DISPATCHER_H
#define MOX_COMMAND_DISPATCHER_H

#include "engine/hooks.h"
#include "engine/numparse.h"   // parse_float, parse_int

int dispatch_cmd(int count, Token *tokens);

// Argument conventions shared by the vocabulary rows.
int arg_present(int count, Token *tokens, int k);
double arg_real(int count, Token *tokens, int k, float def);
int arg_int(int count, Token *tokens, int k, float def);
void size_pair(int count, Token *tokens, int *x, int *y, int placeholder_gives_200);
int single_size(int count, Token *tokens);

#endif
