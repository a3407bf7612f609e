// The command dispatcher: matches the command word against the vocabulary in its fixed order, converts the arguments and calls the operation.
#ifndef MOX_COMMAND_DISPATCHER_H
#define MOX_COMMAND_DISPATCHER_H

#include "engine/hooks.h"

int dispatch_cmd(int count, Token *tokens);

// Argument conventions shared by the vocabulary rows.
int arg_present(int count, Token *tokens, int k);
// The token's numeric prefix as a float ("%f"): 1 and *out when there is
// one.  nan, inf and hexadecimal forms are no number.
int parse_float(const char *s, float *out);
// The token's integer prefix ("%d"), saturated.
int parse_int(const char *s, int *out);
double arg_real(int count, Token *tokens, int k, float def);
int arg_int(int count, Token *tokens, int k, float def);
void size_pair(int count, Token *tokens, int *x, int *y, int placeholder_gives_200);
int single_size(int count, Token *tokens);

#endif
