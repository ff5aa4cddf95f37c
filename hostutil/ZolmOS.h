// Encoding-aware file opening, as the platform's OS module provides it.
#ifndef ZOLM_OS_H
#define ZOLM_OS_H

#include <cstdio>

#include "ZolmHostUtil_Export.h"

namespace ZOLM_OS
{
  /// Opens @a path (UTF-8) with @a mode, like the C fopen. On Windows the
  /// path is converted to UTF-16 and opened with _wfopen, so any Unicode
  /// name works; elsewhere the bytes are passed on untouched. @a encoding
  /// names the path's encoding: only "UTF-8" (any letter case) or null is
  /// accepted. The file's contents are never converted.
  /// Returns null, with errno set, when the file cannot be opened, the
  /// encoding is another one, or the path is not valid UTF-8 (Windows).
  ZOLM_HOSTUTIL_Export FILE *fopen (const char *path, const char *mode,
                                    const char *encoding);
}

#endif
