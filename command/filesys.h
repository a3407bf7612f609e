// Directory listings, file deletion and the stopwatch.
#ifndef MOX_COMMAND_FILESYS_H
#define MOX_COMMAND_FILESYS_H

int list_dir(const char *dir);
int list_hf_files(const char *dir);
int is_hf_file(const char *name);
int rm_file(const char *path);
int tick();
int tock();

#endif
