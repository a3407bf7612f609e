// The heightfield record and the HF stack: the ring of slots that every
// generator pushes onto and every operator reads X (and Y) from.
#ifndef MOX_ENGINE_HF_H
#define MOX_ENGINE_HF_H

#include <cstddef>

struct HF {
    float *data;   // real plane, then the imaginary plane when complex
    int xsize;
    int ysize;
    float min;     // range of the real plane
    float max;
    int complex;   // 0 real, 1 complex
    char name[16]; // at most 14 characters and a terminator
};

// The ring: X is slot stack_top, Y the one below (wrapping), and so on.
extern HF *hf_stack;
extern int stacksize;
extern int stack_top;

// The one size guard in front of every sample allocation: both sizes at
// least 1 and planes * xsize * ysize floats addressable.  Returns 1 when
// the size may be allocated.
int hf_size_ok(long long xsize, long long ysize, int planes);

// Samples are allocated with malloc and freed with free by their owner.
// Every record with fresh samples comes from hf_new (one plane) or
// hf_new_complex (two): zeroed samples of the size asked, range 0 .. 0, the
// name given.  When the allocation fails the record is empty (no samples),
// "Error: out of memory." has been said and the result is 1.
int hf_new(HF *hf, int xsize, int ysize, const char *name);
int hf_new_complex(HF *hf, int xsize, int ysize, const char *name);
// The same for a result whose every sample the caller writes before any is
// read (planes 1 or 2): the samples are left as the allocator or the
// reused buffer had them, which saves a pass over them.
int hf_new_unset(HF *hf, int xsize, int ysize, int planes, const char *name);
// An operator's finished result takes X's slot: X's old samples are freed
// and result is left empty.  The range is the result's own; callers that
// want it rescanned call hf_minmax() afterwards.
void hf_replace_x(HF *result);
void hf_free(HF *hf);            // releases the samples, marks the record empty
int hf_copy(HF *dst, const HF *src);
void hf_set_name(HF *hf, const char *name);

int hf_name(const char *name);   // names X

// Ranges (engine/range_scan.cpp).  Both ends start at the first sample and
// a sample replaces an end only when strictly beyond it: NaN samples are
// passed over, a NaN first sample stays, and of -0 and +0 the first counts.
int hf_minmax();                 // recomputes X's range
int hf_real_range(const HF *hf, double *lo, double *hi);
int hf_imag_range(const HF *hf, double *lo, double *hi);
void hf_minmax_of(HF *hf);       // the same rule on any record
// The rule over p[0] .. p[n - 1], n at least 1.
void plane_range(const float *p, size_t n, float *lo, float *hi);
// The pieces of that rule for loops that find a range while they write:
// range_scan carries *lo and *hi over p[from] .. p[n - 1]; lanes_agree
// gives in *out the value the scan would keep of count lanes that each
// scanned their own share of the samples (every lane starting from the
// first sample), lower for the minimum, and returns 0 when only the scan
// itself can tell (equal values of different bits, -0 and +0).
void range_scan(const float *p, size_t from, size_t n, float *lo, float *hi);
int lanes_agree(const float *lane, int count, int lower, float *out);

// Position k below X (0 is X, 1 is Y, ...).
HF *stack_at(int k);
// The label of position k in listings: "X", "Y", "Z", then "4", "5", ...
void stack_label(int k, char *out, size_t size);
#define HF_X (stack_at(0))
#define HF_Y (stack_at(1))

int stack_empty();
HF *stack_push();                // advances the top, releases the slot, returns it empty
int stack_push_hf(HF *hf);       // pushes a prepared record (moves its samples)
int stack_pop();
int stack_init(int n);
int stack_resize(int n);
int stack_run_length();          // consecutive occupied slots from X down

#endif
