// Composite terrain commands: plasma and erode.
#ifndef MOX_COMMAND_TERRAIN_CMDS_H
#define MOX_COMMAND_TERRAIN_CMDS_H

#include "engine/hooks.h"

int cmd_plasma(int count, Token *tokens);
int cmd_erode(int count, Token *tokens);

#endif
