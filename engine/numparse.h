// Number prefixes of typed text, for the command language and the settings.
#ifndef MOX_ENGINE_NUMPARSE_H
#define MOX_ENGINE_NUMPARSE_H

// The text's numeric prefix as a float ("%f"): 1 and *out when there is
// one.  nan, inf and hexadecimal forms are no number.
int parse_float(const char *s, float *out);
// The text's integer prefix ("%d"), saturated.
int parse_int(const char *s, int *out);

#endif
