// No include guard: every inclusion undoes the macros again.
//
// <windows.h> turns LoadBitmap and DrawText into macros for its own W (or A)
// forms. Headers that declare these operations include this after their own
// includes, so a <windows.h> seen earlier cannot rename the declarations; a
// <windows.h> included later renames only calls, which reach the forwarding
// forms IGui declares on Windows.
#ifdef LoadBitmap
#undef LoadBitmap
#endif
#ifdef DrawText
#undef DrawText
#endif
