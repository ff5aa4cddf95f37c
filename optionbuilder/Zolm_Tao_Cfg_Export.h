// Export marking of the ORB option library (zolm_tao_cfg).
#ifndef ZOLM_TAO_CFG_EXPORT_H
#define ZOLM_TAO_CFG_EXPORT_H

#if defined(_WIN32)
#  if defined(ZOLM_TAO_CFG_BUILD_DLL)
#    define ZOLM_TAO_CFG_Export __declspec(dllexport)
#  else
#    define ZOLM_TAO_CFG_Export __declspec(dllimport)
#  endif
#else
#  define ZOLM_TAO_CFG_Export __attribute__((visibility("default")))
#endif

#endif
