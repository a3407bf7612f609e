// The help text, read topic by topic from the help file.
#ifndef MOX_COMMAND_HELP_H
#define MOX_COMMAND_HELP_H

int help_text(const char *topic);
const char *help_path();

#endif
