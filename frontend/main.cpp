// The program's entry: start-up, then the workbench, whose main dialog is
// the main loop; when it closes the library is shut down.
#include <allegro.h>

#include "command/startup.h"
#include "frontend/gui.h"

int main(int argc, char **argv)
{
    int status = program_start(argc, argv);
    if (status >= 0)
        return status;
    int r = gui_main();
    allegro_exit();
    // A datafile that could not be read is a failed start.
    return r < 0 ? 1 : 0;
}
END_OF_MAIN()
