// The text picture of X in the message window.
#ifndef MOX_ENGINE_TEXTPIC_H
#define MOX_ENGINE_TEXTPIC_H

int tshow(int cols, int rows);

#endif
