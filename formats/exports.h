// Mesh and scene exports.
#ifndef MOX_FORMATS_EXPORTS_H
#define MOX_FORMATS_EXPORTS_H

int save_orb(const char *name);
int savepov(const char *name);

#endif
