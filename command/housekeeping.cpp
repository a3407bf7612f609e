// Commands the dispatcher carries out itself: print, version, the working
// directory, pauses, and the two ends of a script's life, "run" and "quit".
#include "command/housekeeping.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "command/dispatcher.h"
#include "command/executor.h"
#include "command/log.h"
#include "command/script.h"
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

// A failed change fails the command, so that a script does not go on
// working in the wrong folder.
int cmd_cd(int count, Token *tokens)
{
    const char *dir = count > 1 ? tokens[1] : "";
    if (chdir(dir) != 0) {
        msg_printf("%s\n", dir);
        return 1;
    }
    return 0;
}

int cmd_cdup(int, Token *tokens)
{
    if (chdir("..") != 0) {
        msg_printf("%s\n", tokens[0]);
        return 1;
    }
    return 0;
}

int cmd_sleep(int count, Token *tokens)
{
    int seconds = arg_int(count, tokens, 1, 5.0f);
    if (seconds < 0)
        seconds = 0;
    msg_printf("paused for %d seconds", seconds);
    // No keyboard poll: the pause is not interruptible.
    struct timespec left = {seconds, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR)
        ;
    msg_printf("\n");
    return 0;
}

int cmd_run(int count, Token *tokens)
{
    char name[CMD_BUFFER_SIZE];
    tokens_join(tokens, 1, count, name, sizeof name);
    if (stream_push()) {
        // The current script keeps its stream and stays the input.
        msg_printf("Error: command files nested too deeply, cannot read %s\n", name);
        return 1;
    }
    char path[CMD_BUFFER_SIZE + 16];
    snprintf(path, sizeof path, "%s", name);
    FILE *f = script_open(path);
    if (!f) {
        snprintf(path, sizeof path, "scripts/%s", name);
        f = script_open(path);
    }
    if (!f) {
        msg_printf("Error: unable to open cmd file %s\n", count > 1 ? tokens[1] : "");
        stream_pop();
        return 1;
    }
    in_stream = f;
    msg_printf("Reading command file %s\n", path);
    script_depth++;
    script_run();
    return 0;
}

int cmd_quit(int, Token *)
{
    if (script_depth != 0) {
        if (in_stream && in_stream != stdin)
            fclose(in_stream);
        in_stream = nullptr;
        script_depth--;
        stream_pop();
        script_stop = 1;
    }
    log_close();
    script_stop = 1;
    return 0;
}
