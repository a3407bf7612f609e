// The text picture of X in the message window: "tshow" with its column
// and row counts; 1 when the stack is empty or X is constant.
#ifndef MOX_ENGINE_TEXTPIC_H
#define MOX_ENGINE_TEXTPIC_H

int tshow(int cols, int rows);

#endif
