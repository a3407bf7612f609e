// The settings table: one row per user setting, holding everything about
// it (name and minimum abbreviation, kind, variable, start value, limits or
// choices, description).  "set" and "seed", the two listings, the start
// values and the settings dialogs all read and write the settings through
// these rows, so a new setting is one new row.
#ifndef MOX_ENGINE_SETTINGS_TABLE_H
#define MOX_ENGINE_SETTINGS_TABLE_H

#include <cstddef>

enum Setting_kind {
    SETTING_INT,        // int, typed as an integer ("%d")
    SETTING_INT_REAL,   // int, typed as a real number and truncated toward zero
    SETTING_DOUBLE,     // double, typed as a real number
    SETTING_FLOAT,      // float, typed as a real number
    SETTING_ANGLE,      // float in radians, typed (and started) in degrees
    SETTING_BOOL,       // int 0/1: "TRUE" (any abbreviation) gives 1, any other word 0
    SETTING_CHOICE,     // int: one of the row's choice words
    SETTING_TEXT,       // char array: the first word, at most `hi` characters
    SETTING_SEED,       // the random seed; setting it marks it for the next generator
    SETTING_STACK,      // the number of stack slots; a change resizes the stack
    SETTING_FIXED,      // shown, but chosen at program start only
};

// What happens to a number outside lo .. hi.
enum Setting_limit {
    LIMIT_NONE,
    LIMIT_CLAMP,        // brought to the nearer end
    LIMIT_REFUSE,       // the row's refusal is said and the setting keeps its value
    LIMIT_POSITIVE,     // 0 or less (after conversion) becomes `fallback`
};

enum {
    SETTING_SHOWN = 1,      // one line in the values listing ("set" alone)
    SETTING_GAP_AFTER = 2,  // the descriptions listing leaves an empty line after this one
};

struct Setting_choice {
    const char *word;
    int min;
    int value;
};

struct Setting {
    const char *name;
    int min;                        // minimum abbreviation of the name
    int kind;                       // Setting_kind
    void *var;                      // the variable the kind describes
    double start;                   // start value (numbers, choices, flags)
    const char *start_text;         // start value of a text setting
    int limit;                      // Setting_limit, for the numeric kinds
    double lo, hi;                  // limits; `hi` is the length limit of a text
    double fallback;                // LIMIT_POSITIVE's replacement, in the typed unit
    const Setting_choice *choices;  // SETTING_CHOICE: the words, in test order
    int nchoices;
    const char *refusal;            // said when a value is refused (null: silent)
    void (*changed)();              // after every accepted change
    const char *help;               // description line (the listing's own text)
    int list_pos;                   // place in the descriptions listing (0: not listed)
    int flags;
};

extern const Setting settings_table[];
extern const int settings_count;

// The row the typed name abbreviates, tested in table order (null: none).
const Setting *setting_find(const char *typed);
// Row i in table order, 0 .. settings_count - 1 (null outside).
const Setting *setting_at(int i);

// Reads text as a value of the row and applies it with the row's limits,
// saying what "set" says on a refusal.  A text that does not begin with a
// value of the row's kind leaves the setting unchanged, silently.  The
// result is what "set" answers: 1 only when the stack size is refused.
int setting_apply(const Setting *s, const char *text);
// The current value as the values listing shows it ("TRUE", "0.100", ...).
void setting_value_text(const Setting *s, char *out, size_t size);
// The whole line of the values listing, without its newline.
void setting_show_line(const Setting *s, char *out, size_t size);
// Gives every setting its start value.
void settings_start();

#endif
