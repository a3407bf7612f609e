// The command words and their minimum abbreviations, as data only, so that
// operators which tell their variant from the typed word ("ffbp" or
// "ffhp", "diff" or "dif2") can identify it with the same minimums the
// dispatcher uses, without the engine depending on the command language.
// Every row of the vocabulary (command/vocabulary.cpp) has its row here
// with the same minimum, which the build checks.
#ifndef MOX_ENGINE_KEYWORDS_H
#define MOX_ENGINE_KEYWORDS_H

struct Command_word {
    const char *word;
    int min;
};

// In the order the dispatcher tests the words.
inline constexpr Command_word command_words[] = {
    {"sample", 3}, {"tick", 3}, {"tock", 3}, {"rescale", 3}, {"clipfromto", 5}, {"clip", 4},
    {"random", 3}, {"hmf", 3}, {"rmf2", 4}, {"rmf1", 3}, {"turbulence", 4}, {"zero", 4},
    {"const", 5}, {"delta", 5}, {"yslope", 3}, {"zedge", 3}, {"rotate", 4}, {"gauss", 3},
    {"ring", 4}, {"crater", 2}, {"cfillarray", 3}, {"ffhp", 4}, {"fflp", 4}, {"ffbp", 4},
    {"ffbr", 4}, {"hpf", 3}, {"lpf", 3}, {"bpf", 3}, {"brf", 3}, {"plasma", 4}, {"erode", 5},
    {"fillbasin", 3}, {"flowmap", 4}, {"fsynth", 2}, {"fft", 3}, {"ifft", 3}, {"smooth", 2},
    {"flattop", 4}, {"add", 3}, {"sub", 3}, {"mul", 3}, {"div", 3}, {"exp", 3}, {"rmag", 4},
    {"comneg", 4}, {"comxneg", 5}, {"comxpos", 4}, {"compos", 3}, {"atan2", 5}, {"cadd", 4},
    {"csub", 4}, {"cmul", 4}, {"cdiv", 4}, {"+", 1}, {"-", 1}, {"*", 1}, {"/", 1}, {"^", 1},
    {"invert", 3}, {"pow", 3}, {"abs", 3}, {"sin", 3}, {"cos", 3}, {"log", 3}, {"asin", 4},
    {"acos", 4}, {"tan", 3}, {"atan", 4}, {"modulus", 3}, {"discrete", 3}, {"floor", 4},
    {"ceiling", 4}, {"csin", 4}, {"ccos", 4}, {"cinvert", 4}, {"diff", 4}, {"dif2", 4},
    {"shift", 4}, {"blocken", 7}, {"lslope", 4}, {"lcurve", 4}, {"nsmooth", 3}, {"list", 1},
    {"last", 2}, {"palette", 3}, {"setmacro", 4}, {"unsetmacro", 5}, {"set", 3}, {"seed", 2},
    {"ls", 2}, {"dir", 3}, {"gls", 3}, {"gdir", 3}, {"savepov", 7}, {"load", 3}, {"saveorb", 7},
    {"save", 3}, {"getpalette", 4}, {"run", 3}, {"rm", 2}, {"del", 3}, {"startlog", 4},
    {"stoplog", 4}, {"view3d", 1}, {"dump", 4}, {"forward", 4}, {"back", 4}, {"up", 1}, {"down", 4},
    {"right", 3}, {"left", 2}, {"light", 5}, {"eye", 3}, {"lookat", 4}, {"fov", 3}, {"tshow", 3},
    {"show", 1}, {"equalize", 2}, {"histogram", 4}, {"hshift", 3}, {"normalize", 3}, {"peak", 2},
    {"translate", 4}, {"tile?", 5}, {"negate", 3}, {"reflectx", 3}, {"reflecty", 3}, {"pop", 3},
    {"dup", 3}, {"swap", 3}, {"copy", 4}, {"paste", 5}, {"cswap", 2}, {"cjoin", 2}, {"csplit", 3},
    {"cdiff", 4}, {"cint", 4}, {"cmag", 4}, {"cpolar", 4}, {"crect", 4}, {"rot3", 4}, {"rot4", 4},
    {"rotn", 4}, {"rot", 3}, {"joinx", 5}, {"joiny", 5}, {"half", 3}, {"double", 4}, {"twist", 4},
    {"cwarp", 4}, {"bloom", 4}, {"clear", 5}, {"name", 3}, {"author", 2}, {"warranty", 3},
    {"beep", 3}, {"print", 3}, {"cd..", 4}, {"cd", 2}, {"sleep", 5}, {"wait", 1}, {"quit", 4},
    {"for", 3}, {"do", 2}, {"version", 3},
};

inline constexpr int command_words_count = (int)(sizeof command_words / sizeof command_words[0]);

constexpr bool same_word(const char *a, const char *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

// The word's minimum abbreviation (0 when it is no command word).
constexpr int command_word_min(const char *word)
{
    for (const Command_word &w : command_words)
        if (same_word(w.word, word))
            return w.min;
    return 0;
}

// 1 when the typed word is accepted for the command word keyword under
// that word's minimum abbreviation.
int word_is(const char *typed, const char *keyword);

#endif
