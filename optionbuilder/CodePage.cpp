/*
 * Converts by way of UTF-16 on Windows, since the Win32 calls only go to or from it, asking for
 * the length first and filling a buffer of that size second. Text that is empty, or already UTF-8
 * because the process's code page is, comes back as it came.
 */
#include "CodePage.h"

#if defined(_WIN32)
#include <windows.h>

namespace
{
  std::wstring wide (UINT page, DWORD flags, const std::string &text)
  {
    int const n = ::MultiByteToWideChar (page, flags, text.data (),
                                         static_cast<int> (text.size ()), 0, 0);
    std::wstring out (static_cast<size_t> (n > 0 ? n : 0), L'\0');
    if (n > 0)
      ::MultiByteToWideChar (page, flags, text.data (), static_cast<int> (text.size ()),
                             &out[0], n);
    return out;
  }
}

std::string
ZolmCodePage::narrow_from_utf8 (std::string utf8)
{
  UINT const page = ::GetACP ();
  // Empty text has to leave here: the Win32 calls reject a length of 0, and below an empty string
  // stands for failure.
  if (page == CP_UTF8 || utf8.empty ())
    return utf8;
  std::wstring const w = wide (CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
  if (w.empty ())
    return std::string ();
  // No best-fit letters: a path that only looks alike names another file.
  BOOL lost = FALSE;
  int const n = ::WideCharToMultiByte (page, WC_NO_BEST_FIT_CHARS, w.data (),
                                       static_cast<int> (w.size ()), 0, 0, 0, &lost);
  // One character the page lacks sets lost and voids the whole result; otherwise a substitute such
  // as '?' would stand in the path.
  if (n <= 0 || lost)
    return std::string ();
  std::string out (static_cast<size_t> (n), '\0');
  ::WideCharToMultiByte (page, WC_NO_BEST_FIT_CHARS, w.data (), static_cast<int> (w.size ()),
                         &out[0], n, 0, 0);
  return out;
}

std::string
ZolmCodePage::utf8_from_narrow (std::string narrow)
{
  UINT const page = ::GetACP ();
  if (page == CP_UTF8 || narrow.empty ())
    return narrow;
  // No strict flag here, unlike above: a byte the page does not define does not empty the result.
  std::wstring const w = wide (page, 0, narrow);
  int const n = ::WideCharToMultiByte (CP_UTF8, 0, w.data (), static_cast<int> (w.size ()),
                                       0, 0, 0, 0);
  std::string out (static_cast<size_t> (n > 0 ? n : 0), '\0');
  if (n > 0)
    ::WideCharToMultiByte (CP_UTF8, 0, w.data (), static_cast<int> (w.size ()), &out[0], n, 0,
                           0);
  return out;
}

#else

std::string
ZolmCodePage::narrow_from_utf8 (std::string utf8)
{
  return utf8;
}

std::string
ZolmCodePage::utf8_from_narrow (std::string narrow)
{
  return narrow;
}

#endif
