// The file selectors of the menus: the library's selector over a saved
// patch of the screen, and the loops that ask again (file_choice.h).
// Each returns 1 when a file was chosen and accepted (its path left in the
// buffer), 0 when the user gave up.
#ifndef MOX_FRONTEND_FILE_SELECT_H
#define MOX_FRONTEND_FILE_SELECT_H

extern char last_script_path[256];
extern char log_name[256];
extern char pov_path[256];
extern char orb_path[256];
extern char last_map_path[256];

int file_select_saved(const char *title, char *path, int size, const char *ext);
int select_hf_image();
int select_script();
int select_map_file();
int select_save_file(const char *title, char *path, int size, const char *ext);
int select_log_file(const char *title, char *path, int size, const char *ext);

#endif
