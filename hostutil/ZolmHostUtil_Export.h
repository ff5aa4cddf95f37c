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

// The utility classes' special members are defined and exported by the
// option library (zolm_tao_cfg), whose build defines ZOLM_TAO_CFG_BUILD_DLL.
#if defined(_WIN32)
#  if defined(ZOLM_TAO_CFG_BUILD_DLL)
#    define ZOLM_UTILITY_MEMBERS_Export __declspec(dllexport)
#  else
#    define ZOLM_UTILITY_MEMBERS_Export __declspec(dllimport)
#  endif
#else
#  define ZOLM_UTILITY_MEMBERS_Export __attribute__((visibility("default")))
#endif

#endif
