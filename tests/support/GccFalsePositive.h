#pragma once
// Turns one g++ warning off around code where g++ 12 at -O3 reports a known false positive: it
// warns on the standard library's own string and vector code as it looks after inlining
// ("literal" + std::string under -Wrestrict, a vector's copy or compare under -Warray-bounds or
// -Wstringop-overread), not on anything the code around it does. Other compilers see nothing.
#if defined(__GNUC__) && !defined(__clang__)
#define JOV_GCC_PRAGMA(text) _Pragma(#text)
#define JOV_GCC_FALSE_POSITIVE_BEGIN(warning) \
  JOV_GCC_PRAGMA(GCC diagnostic push) JOV_GCC_PRAGMA(GCC diagnostic ignored warning)
#define JOV_GCC_FALSE_POSITIVE_END() JOV_GCC_PRAGMA(GCC diagnostic pop)
#else
#define JOV_GCC_FALSE_POSITIVE_BEGIN(warning)
#define JOV_GCC_FALSE_POSITIVE_END()
#endif
