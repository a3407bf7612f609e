// The help text, read topic by topic from the help file.
#ifndef MOX_COMMAND_HELP_H
#define MOX_COMMAND_HELP_H

int help_text(const char *topic);
int strn_nocase_ne(const char *a, const char *b, int n);
int str_nocase_prefix_eq(const char *a, const char *b);
const char *help_path();

#endif
