// Macros and the command stack.
#ifndef MOX_COMMAND_MACROS_H
#define MOX_COMMAND_MACROS_H

int set_macro(const char *name, const char *body);
int unset_macro(const char *name);
int list_macros();
// -1 when no macro has that name, else the macro's result.
int run_macro(const char *name);

#endif
