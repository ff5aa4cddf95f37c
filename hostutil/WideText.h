// UTF-8 <-> UTF-16 for the Windows calls; internal to the host utilities.
#ifndef ZOLM_WIDE_TEXT_H
#define ZOLM_WIDE_TEXT_H

#if defined(_WIN32)
#include <string>
#include <windows.h>

namespace ZolmWideText
{
  /// Empty for an empty text and for text that is not valid UTF-8.
  inline std::wstring from_utf8 (const char *text)
  {
    int const size = ::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS,
                                            text, -1, 0, 0);
    if (size <= 1)
      return std::wstring ();
    std::wstring result (static_cast<size_t> (size), L'\0');
    ::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, text, -1,
                           &result[0], size);
    result.resize (static_cast<size_t> (size - 1));
    return result;
  }

  inline std::string to_utf8 (const wchar_t *text)
  {
    int const size = ::WideCharToMultiByte (CP_UTF8, 0, text, -1, 0, 0, 0, 0);
    if (size <= 1)
      return std::string ();
    std::string result (static_cast<size_t> (size), '\0');
    ::WideCharToMultiByte (CP_UTF8, 0, text, -1, &result[0], size, 0, 0);
    result.resize (static_cast<size_t> (size - 1));
    return result;
  }
}
#endif

#endif
