// Commands the dispatcher carries out itself: print, cd, sleep, version, run, quit.
#ifndef MOX_COMMAND_HOUSEKEEPING_H
#define MOX_COMMAND_HOUSEKEEPING_H

#include "engine/hooks.h"

int cmd_print(int count, Token *tokens);
int cmd_version(int count, Token *tokens);
int cmd_cd(int count, Token *tokens);
int cmd_cdup(int count, Token *tokens);
int cmd_sleep(int count, Token *tokens);
int cmd_run(int count, Token *tokens);
int cmd_quit(int count, Token *tokens);

#endif
