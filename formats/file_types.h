// Loading and saving heightfields by file type.
#ifndef MOX_FORMATS_FILE_TYPES_H
#define MOX_FORMATS_FILE_TYPES_H

int load_cmd(const char *name);
int save_cmd(const char *name);

#endif
