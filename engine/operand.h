// X as the operand of an operator that takes one kind of heightfield only.
// Each gives null once it has said why (an empty stack, or X of the other
// kind, with the operator's own refusal text), so a handler opens with
//     HF *x = real_operand("... is complex.\n");
//     if (!x)
//         return 1;
#ifndef MOX_ENGINE_OPERAND_H
#define MOX_ENGINE_OPERAND_H

#include "engine/hf.h"
#include "engine/msg.h"

inline HF *kind_operand(int complex, const char *refusal)
{
    if (stack_empty())
        return nullptr;
    if (!HF_X->complex != !complex) {
        msg_printf("%s", refusal);
        return nullptr;
    }
    return HF_X;
}

inline HF *real_operand(const char *refusal) { return kind_operand(0, refusal); }

inline HF *complex_operand(const char *refusal) { return kind_operand(1, refusal); }

#endif
