/*
 * Checks the arguments and the encoding name before touching the file, then opens it through
 * _wfopen on Windows and the C fopen elsewhere.
 */
#include "ZolmOS.h"

#include <cerrno>
#include <cstring>
#include <string>

#if defined(_WIN32)
#  include "WideText.h"
#endif

namespace
{
  bool is_utf8_name (const char *encoding)
  {
    if (encoding == 0)
      return true;
    static const char utf8[] = "utf-8";
    // The count takes in the closing NUL, so "utf-8x" fails at its sixth character and "utf" at
    // its own NUL, before a read past its end.
    for (size_t i = 0; i < sizeof utf8; ++i)
      {
        char c = encoding[i];
        if (c >= 'A' && c <= 'Z')
          c = static_cast<char> (c - 'A' + 'a');
        if (c != utf8[i])
          return false;
      }
    return true;
  }

}

FILE *
ZOLM_OS::fopen (const char *path, const char *mode, const char *encoding)
{
  if (path == 0 || mode == 0 || !is_utf8_name (encoding))
    {
      errno = EINVAL;
      return 0;
    }
#if defined(_WIN32)
  std::wstring const wide_path = ZolmWideText::from_utf8 (path);
  std::wstring const wide_mode = ZolmWideText::from_utf8 (mode);
  if (wide_path.empty () || wide_mode.empty ())
    {
      // An empty path also converts to an empty string; *path tells it from a failed conversion.
      errno = wide_path.empty () && *path == '\0' ? ENOENT : EINVAL;
      return 0;
    }
  return ::_wfopen (wide_path.c_str (), wide_mode.c_str ());
#else
  return std::fopen (path, mode);
#endif
}
