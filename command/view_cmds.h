// View commands: eye, lookat, light, fov and the camera moves.
#ifndef MOX_COMMAND_VIEW_CMDS_H
#define MOX_COMMAND_VIEW_CMDS_H

#include "engine/hooks.h"

int cmd_eye(int count, Token *tokens);
int cmd_lookat(int count, Token *tokens);
int cmd_light(int count, Token *tokens);
int cmd_fov(int count, Token *tokens);
int cmd_forward(int count, Token *tokens);
int cmd_back(int count, Token *tokens);
int cmd_up(int count, Token *tokens);
int cmd_down(int count, Token *tokens);
int cmd_right(int count, Token *tokens);
int cmd_left(int count, Token *tokens);

#endif
