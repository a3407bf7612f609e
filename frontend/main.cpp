// The program's entry: start-up, then the front end's main loop.
#include "command/startup.h"

#include <cstdio>

int main(int argc, char **argv)
{
    int status = program_start(argc, argv);
    if (status >= 0)
        return status;
    printf("MOX: the workbench front end is not built yet; nothing more to do.\n");
    return 0;
}
