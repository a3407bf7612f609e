// 'set' and 'seed' and the two listings of the settings; the settings
// themselves are the rows of engine/settings_table.h.
#ifndef MOX_COMMAND_VARS_H
#define MOX_COMMAND_VARS_H

int var_set(const char *name, const char *value);
void vars_show();
void vars_list();

#endif
