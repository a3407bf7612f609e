// Finding a topic of the help file for the help window: the key word of a
// request and the topic's text, both cut to their buffers.  No screen is
// needed; the window (help_window.cpp) shows what this finds.
#ifndef MOX_FRONTEND_HELP_LOOKUP_H
#define MOX_FRONTEND_HELP_LOOKUP_H

#include <cstddef>

enum { HELP_KEY_SIZE = 78, HELP_TEXT_SIZE = 5000 };

// The key of a request: the first word after the leading characters that
// are not graphic, cut before a ";", "{" or "}" (one that begins the word
// is the key itself).  Cut to size - 1 characters; empty when nothing is
// left.
void help_key(const char *word, char *key, size_t size);

enum { HELP_FOUND, HELP_NO_FILE, HELP_MISSING, HELP_CORRUPTED };
// Reads the topic whose header line begins with "#" and the key (without
// regard to case) into text (size bytes, the rest cut off).  A topic must
// be followed by a line beginning with "#".
int help_lookup(const char *path, const char *key, char *text, size_t size);

#endif
