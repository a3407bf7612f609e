// "set": finds the setting in the settings table and applies the value
// through its row; the values listing and the descriptions listing.
#include "command/vars.h"

#include <cstring>

#include "command/help.h"
#include "engine/msg.h"
#include "engine/settings_table.h"

int var_set(const char *name, const char *v)
{
    const Setting *s = setting_find(name);
    if (s)
        return setting_apply(s, v);
    // Not a setting: "set formats" shows the formats topic, like "list formats".
    if (keyword_match(name, "formats", 4)) {
        help_text("formats");
        return 0;
    }
    msg_printf("Variable name not found. These are the variables:\n");
    vars_list();
    return 0;
}

void vars_show()
{
    // The shown rows in the order of their names.
    const Setting *done = nullptr;
    for (;;) {
        const Setting *next = nullptr;
        for (int i = 0; i < settings_count; i++) {
            const Setting *s = setting_at(i);
            if (!(s->flags & SETTING_SHOWN) || (done && strcmp(s->name, done->name) <= 0))
                continue;
            if (!next || strcmp(s->name, next->name) < 0)
                next = s;
        }
        if (!next)
            return;
        char line[600];
        setting_show_line(next, line, sizeof line);
        msg_printf("%s\n", line);
        done = next;
    }
}

void vars_list()
{
    msg_printf("%s\n", "------------ Internal variables: 'set <varname>' ---");
    msg_printf("%s\n", "");
    for (int pos = 1; pos <= settings_count; pos++)
        for (int i = 0; i < settings_count; i++) {
            const Setting *s = setting_at(i);
            if (s->list_pos != pos)
                continue;
            msg_printf("%s\n", s->help);
            if (s->flags & SETTING_GAP_AFTER)
                msg_printf("%s\n", "");
        }
}
