// The settings' names, parsing and limits: 'set', 'seed' and their listings.
#ifndef MOX_COMMAND_VARS_H
#define MOX_COMMAND_VARS_H

int var_set(const char *name, const char *value);
void vars_show();
void vars_list();

#endif
