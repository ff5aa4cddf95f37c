// Export marking of the host utility library (zolm_hostutil).
#ifndef ZOLM_HOSTUTIL_EXPORT_H
#define ZOLM_HOSTUTIL_EXPORT_H

#if defined(_WIN32)
#  if defined(ZOLM_HOSTUTIL_BUILD_DLL)
#    define ZOLM_HOSTUTIL_Export __declspec(dllexport)
#  else
#    define ZOLM_HOSTUTIL_Export __declspec(dllimport)
#  endif
#else
#  define ZOLM_HOSTUTIL_Export __attribute__((visibility("default")))
#endif

#endif
