// The help index and the help text window.
#ifndef MOX_FRONTEND_HELP_WINDOW_H
#define MOX_FRONTEND_HELP_WINDOW_H

int help_index();
// Shows the topic named by the first word of word.  -1 only when there is
// no such topic and alert_on is 0; otherwise 0.
int help_topic(const char *word, int alert_on);

#endif
