// Commands the dispatcher carries out itself.
#include "command/housekeeping.h"

#include "command/executor.h"
#include "engine/msg.h"
#include "engine/settings.h"

int cmd_print(int count, Token *tokens)
{
    char text[256];
    tokens_join(tokens, 1, count, text, sizeof text);
    msg_printf("%s\n", text);
    return 0;
}

int cmd_version(int, Token *)
{
    msg_printf("The version number is:  %s, Build date: %s\n", mox_version, mox_build_date);
    return 0;
}
