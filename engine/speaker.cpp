// The beep of the "beep" command, of a finished 3-D view and of a
// multifractal that ran into infinite values.  The front end makes the
// sound; the call returns after the tone's 0.2 s either way.
#include "engine/speaker.h"

#include <unistd.h>

#include "engine/hooks.h"

int speaker_beep()
{
    hooks.speaker_tone(880);
    usleep(200000);
    hooks.speaker_tone(0);
    return 0;
}
