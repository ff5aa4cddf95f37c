// Narrow text on Windows is in the process's ANSI code page, as every
// narrow Windows call reads it; the environment and ZOLM_OS::fopen speak
// UTF-8. Internal to the library; elsewhere both are the identity.
#ifndef ZOLM_CODE_PAGE_H
#define ZOLM_CODE_PAGE_H

#include <string>

namespace ZolmCodePage
{
  // By value: elsewhere than on Windows they hand their argument back, and a
  // call on every TAO_init should cost no copy.

  /// @a utf8 in the process's ANSI code page (unchanged on the UTF-8 code
  /// page); empty when that code page cannot represent it.
  std::string narrow_from_utf8 (std::string utf8);

  /// @a narrow, in the process's ANSI code page, as UTF-8 (unchanged on
  /// the UTF-8 code page).
  std::string utf8_from_narrow (std::string narrow);
}

#endif
