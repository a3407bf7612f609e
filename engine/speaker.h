// The beep: a tone of 880 Hz for 0.2 s through the front end's speaker hook.
#ifndef MOX_ENGINE_SPEAKER_H
#define MOX_ENGINE_SPEAKER_H

int speaker_beep();

#endif
