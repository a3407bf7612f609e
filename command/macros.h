// Macros and the command stack.
#ifndef MOX_COMMAND_MACROS_H
#define MOX_COMMAND_MACROS_H

enum { MACRO_MAX = 100, MACRO_NAME_MAX = 25, MACRO_BODY_MAX = 511, CMD_STACK_MAX = 100 };

extern int macro_count;
extern int macro_depth;   // macro runs in progress

int set_macro(const char *name, const char *body);
int unset_macro(const char *name);
int list_macros();
// -1 when no macro has that name (or the command buffer could not be
// saved or restored), else 0.
int run_macro(const char *name);

// Save and restore cmd_buffer and cmd_pos around text run in between.
int cmd_stack_push();
int cmd_stack_pop();
int cmd_stack_depth();   // entries in use

#endif
