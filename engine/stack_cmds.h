// Stack listing, rearrangement and the two-slot clipboard.
#ifndef MOX_ENGINE_STACK_CMDS_H
#define MOX_ENGINE_STACK_CMDS_H

#include "engine/hf.h"

// Exposes the clipboard as two shared HF globals with a separate count, beside stack commands that
// return an int.
extern HF clipboard[2];
extern int clipboard_count;

int stack_list();
int stack_dup();
int stack_swap();
int stack_rot();
int stack_rot3();
int stack_rot4();
int stack_rotn(int n);
int clipboard_copy1();
int clipboard_copy2();
int clipboard_paste();

#endif
