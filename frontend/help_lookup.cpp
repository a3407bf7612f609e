// The help window's topic lookup: see help_lookup.h.  The file is read in
// pieces of at most 79 characters, as the command "help" reads it.
#include "frontend/help_lookup.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "command/help.h"
#include "engine/text_match.h"

// Resolves a help request in two independent steps: one cuts the key word out of what was asked,
// the other scans the file for it and copies the text below the matching header. They share no
// state; the caller carries the key across. The first header that begins with the key wins, so the
// file's order decides between topics with a common beginning.
void help_key(const char *word, char *key, size_t size)
{
    if (!size)
        return;
    while (*word && !isgraph((unsigned char)*word))
        word++;
    size_t n = 0;
    if (*word && strchr(";{}", *word)) {
        n = 1;
    } else {
        while (word[n] && !isspace((unsigned char)word[n]) && !strchr(";{}", word[n]))
            n++;
    }
    if (n > size - 1)
        n = size - 1;
    memcpy(key, word, n);
    key[n] = '\0';
}

int help_lookup(const char *path, const char *key, char *text, size_t size)
{
    if (size)
        text[0] = '\0';
    FILE *f = fopen(path, "r");
    if (!f)
        return HELP_NO_FILE;
    char want[HELP_KEY_SIZE + 2];
    snprintf(want, sizeof want, "#%s", key);
    int wantlen = (int)strlen(want);
    char piece[80];
    int found = 0;
    while (!found && fgets(piece, sizeof piece, f))
        found = (int)strlen(piece) >= wantlen && strn_nocase_ne(piece, want, wantlen) == 0;
    if (!found) {
        fclose(f);
        return HELP_MISSING;
    }
    // Further header lines name the same text.
    int have = fgets(piece, sizeof piece, f) != nullptr;
    while (have && piece[0] == '#')
        have = fgets(piece, sizeof piece, f) != nullptr;
    size_t len = 0;
    while (have && piece[0] != '#') {
        size_t n = strlen(piece);
        // With size 5000 and len 4990, a piece of 20 characters is cut to 9 and later ones to 0,
        // while reading goes on to the next header.
        if (len + n >= size)
            n = size > len ? size - 1 - len : 0;
        memcpy(text + len, piece, n);
        len += n;
        text[len] = '\0';
        have = fgets(piece, sizeof piece, f) != nullptr;
    }
    fclose(f);
    return have ? HELP_FOUND : HELP_CORRUPTED;
}
