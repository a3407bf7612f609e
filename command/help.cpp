// The help file: a preamble, then topics, each one or more "#name" header
// lines followed by text, and a closing "#" line after the last topic.
// It is read in pieces of at most 79 characters, as a long line arrives.
#include "command/help.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/msg.h"
#include "engine/text_match.h"

// Finds a topic in the help file and prints its text, or prints the preamble when no topic is
// given. help_text opens the file help_path names and compares each piece with "#topic", ignoring
// case. The topic may be a prefix, and the first match in file order wins, so the order of headers
// matters.
const char *help_path()
{
    const char *env = getenv("MOXHELP");
    return env && *env ? env : "mox.hlp";
}

int help_text(const char *topic)
{
    const char *path = help_path();
    FILE *f = fopen(path, "r");
    if (!f) {
        msg_printf("Unable to open helpfile %s. Check that you have set\n", path);
        msg_printf("the environment variable MOXHELP = .../mox.hlp\n");
        return 1;
    }
    char piece[80];
    int result = 0;
    if (!topic || !*topic) {
        while (fgets(piece, sizeof piece, f) && piece[0] != '#') {
            size_t n = strlen(piece);
            if (n && piece[n - 1] == '\n')
                piece[n - 1] = '\0';
            msg_printf("%s\n", piece);
        }
        fclose(f);
        return 0;
    }

    char key[80];
    snprintf(key, sizeof key, "#%s", topic);
    int keylen = (int)strlen(key);
    msg_printf("\n");
    int found = 0;
    while (fgets(piece, sizeof piece, f)) {
        // The length test rejects pieces shorter than the key; without it a bare "#" ending the
        // file would match every topic.
        if (strn_nocase_ne(piece, key, keylen) == 0 && (int)strlen(piece) >= keylen) {
            found = 1;
            break;
        }
    }
    if (!found) {
        msg_printf("Sorry, no help available for '%s'\n\n", topic);
        fclose(f);
        return 1;
    }
    int ok = 0;
    while (fgets(piece, sizeof piece, f)) {
        // Several headers in a row share one text, so the rest of them are skipped.
        if (piece[0] == '#')
            continue;
        msg_printf("%s", piece);
        while (fgets(piece, sizeof piece, f)) {
            if (piece[0] == '#') {
                // Only a following "#" proves the text complete; at end of file the text has been
                // printed, but the result is 1.
                ok = 1;
                break;
            }
            msg_printf("%s", piece);
        }
        break;
    }
    if (!ok) {
        msg_printf("-- Ahem. Helpfile appears to be corrupted.\n");
        result = 1;
    }
    fclose(f);
    return result;
}
