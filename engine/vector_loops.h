// Marks a function whose loops the compiler should vectorize with its full
// cost model.  The build's -O2 vectorizes only loops whose trip count is a
// known multiple of the vector width; the hot per-sample loops have trip
// counts known only at run time.  Vectorizing keeps every operation and its
// order within a sample (no -ffast-math), so results stay bit-identical.
// Helpers called from such a function are written as plain expressions in
// it: a function of other optimisation settings is not inlined into it.
#ifndef MOX_ENGINE_VECTOR_LOOPS_H
#define MOX_ENGINE_VECTOR_LOOPS_H

#if defined(__GNUC__) && !defined(__clang__)
#define MOX_VECTOR_LOOPS __attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))
#else
#define MOX_VECTOR_LOOPS
#endif

// Loops written for the 256-bit vector unit, where the processor has one:
// a function marked MOX_AVX2 may be called only when cpu_has_avx2() says
// so; its callers keep a path for the baseline instruction set (built alone
// with -DMOX_NO_AVX2, which is how that path is tested on a processor that
// has the wider unit).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(MOX_NO_AVX2)
#define MOX_HAVE_AVX2 1
#define MOX_AVX2 __attribute__((target("avx2")))
inline int cpu_has_avx2()
{
    static const int yes = __builtin_cpu_supports("avx2");
    return yes;
}
// The same with the fused multiply-add beside it.
#define MOX_AVX2_FMA __attribute__((target("avx2,fma")))
inline int cpu_has_avx2_fma()
{
    static const int yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return yes;
}
#else
#define MOX_HAVE_AVX2 0
inline int cpu_has_avx2() { return 0; }
inline int cpu_has_avx2_fma() { return 0; }
#endif

#endif
