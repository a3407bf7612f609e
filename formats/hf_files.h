// Readers and writers of the heightfield file formats.  A reader fills the
// caller's record only when it succeeds (0); otherwise it has printed its
// own message and returns nonzero with the record untouched.  A writer
// returns 0 once the file is completely written and closed, and names the
// file in its message when anything on the way fails.
#ifndef MOX_FORMATS_HF_FILES_H
#define MOX_FORMATS_HF_FILES_H

struct HF;

int read_pgm(HF *out, const char *path);     // also hands GIF and MAT files on
int write_pgm_ascii(HF hf, const char *path);
int write_pgm_bin(HF hf, const char *path);

int read_oct(HF *out, const char *path);
int write_oct(HF hf, const char *path, const char *name);

int read_mat(HF *out, const char *path);
int write_mat(HF hf, const char *path, const char *name);

int read_tga(HF *out, const char *path);
int write_tga(HF hf, const char *path);

int read_png(HF *out, const char *path);
int write_png(HF hf, const char *path);

int read_gif(HF *out, const char *path);
int write_gif(HF hf, const char *path);

int read_pot(HF *out, const char *path);
int write_pot(HF hf, const char *path);

int read_bmp(HF *out, const char *path);
int read_pcx(HF *out, const char *path);

// The triangle-list export is saved through the same layer.
int write_raw(HF hf, const char *path);

#endif
