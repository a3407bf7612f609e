// Macros: named command texts run when a word matches no command, and the
// command stack that keeps the executor's buffer safe while they run.
//
// A macro may call itself.  Each call costs one command-stack entry and
// one executor level on the C stack, so the 101st nested call is refused
// at the command stack and the whole chain unwinds normally.
#include "command/macros.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "command/executor.h"
#include "engine/hooks.h"
#include "engine/msg.h"

namespace {

struct Macro {
    char name[MACRO_NAME_MAX + 2];
    char body[MACRO_BODY_MAX + 2];
};

Macro *macro_table[MACRO_MAX];

struct Saved_line {
    char *text;
    int pos;
};

Saved_line cmd_stack[CMD_STACK_MAX];
int cmd_stack_top = -1;

void alert(const char *text) { hooks.alert(text, nullptr, nullptr, "OK"); }

int find_macro(const char *name)
{
    for (int i = 0; i < macro_count; i++)
        if (strcasecmp(macro_table[i]->name, name) == 0)
            return i;
    return -1;
}

}  // namespace

int macro_count;
int macro_depth;

int set_macro(const char *name, const char *body)
{
    if (macro_count >= MACRO_MAX) {
        msg_printf("Oops, too many macros!");
        alert("Oops, too many macros!\n");
        return -1;
    }
    Macro *m = (Macro *)malloc(sizeof *m);
    if (!m) {
        msg_printf("Out of memory");
        alert("Out of Memory!\n");
        return -1;
    }
    if (strlen(name) > MACRO_NAME_MAX) {
        free(m);
        msg_printf("Macro name is too long");
        alert("Macro name is too long\n");
        return -1;
    }
    if (strlen(body) > MACRO_BODY_MAX) {
        free(m);
        msg_printf("Macro definition is too long");
        alert("Macro definition is too long\n");
        return -1;
    }
    strcpy(m->name, name);
    if (*body == '{')
        body++;
    strcpy(m->body, body);
    size_t n = strlen(m->body);
    if (n && m->body[n - 1] == '}')
        m->body[n - 1] = '\0';

    int i = find_macro(name);
    if (i >= 0) {
        free(macro_table[i]);
        macro_table[i] = m;
        msg_printf("re");
    } else {
        macro_table[macro_count++] = m;
    }
    msg_printf("assigning \"%s\" to {%s}\n", m->name, m->body);
    return 0;
}

int unset_macro(const char *name)
{
    int i = find_macro(name);
    if (i < 0) {
        msg_printf("%s not found\n", name);
        return -1;
    }
    free(macro_table[i]);
    memmove(&macro_table[i], &macro_table[i + 1], sizeof macro_table[0] * (size_t)(macro_count - i - 1));
    macro_count--;
    macro_table[macro_count] = nullptr;
    msg_printf("\"%s\" macro freed\n", name);
    return 0;
}

int list_macros()
{
    for (int i = 0; i < macro_count; i++) {
        msg_printf("%s\n", macro_table[i]->name);
        msg_printf("  { %s }\n", macro_table[i]->body);
    }
    return 0;
}

// Set when a macro call found the command stack full; until the outermost
// macro has returned, further macro calls fail at once and silently.  A
// body such as {m; m} would otherwise make 2^100 calls before it ends.
static int macro_unwinding;

int run_macro(const char *name)
{
    int i = find_macro(name);
    if (i < 0)
        return -1;
    if (macro_unwinding && macro_depth > 0)
        return 1;
    macro_depth++;
    if (cmd_stack_push()) {
        macro_depth--;
        macro_unwinding = macro_depth > 0;
        return -1;
    }
    // The body's own failure ends only the body.
    exec_text(macro_table[i]->body);
    int r = cmd_stack_pop();
    macro_depth--;
    if (macro_depth == 0)
        macro_unwinding = 0;
    return r ? -1 : 0;
}

int cmd_stack_push()
{
    if (cmd_stack_top >= CMD_STACK_MAX - 1) {
        msg_printf("Command stack is full\n");
        alert("Command stack is full");
        return -1;
    }
    size_t n = strnlen(cmd_buffer, CMD_BUFFER_SIZE - 1);
    char *copy = (char *)malloc(n + 1);
    if (!copy) {
        msg_printf("Out of memory!\n");
        alert("Out of memory!");
        return -1;
    }
    memcpy(copy, cmd_buffer, n);
    copy[n] = '\0';
    cmd_stack_top++;
    cmd_stack[cmd_stack_top].text = copy;
    cmd_stack[cmd_stack_top].pos = cmd_pos;
    return 0;
}

int cmd_stack_pop()
{
    if (cmd_stack_top < 0) {
        msg_printf("Error in command stack\n");
        alert("Error in command stack");
        return -1;
    }
    Saved_line *s = &cmd_stack[cmd_stack_top];
    size_t n = strlen(s->text);
    memcpy(cmd_buffer, s->text, n + 1);
    cmd_pos = s->pos;
    free(s->text);
    s->text = nullptr;
    cmd_stack_top--;
    return 0;
}

int cmd_stack_depth() { return cmd_stack_top + 1; }
