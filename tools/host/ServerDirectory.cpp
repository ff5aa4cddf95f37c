/*
 * Changes the working directory for the whole process, either briefly to test a directory or for
 * the life of an In_Directory object. Relative paths used by other threads move with it.
 */
#include "host/ServerDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#  include <direct.h>
#  include "WideText.h"
#else
#  include <unistd.h>
#endif

namespace tao_args
{

namespace
{
  bool change_to (const std::string &dir)
  {
#if defined(_WIN32)
    std::wstring const wide = ZolmWideText::from_utf8 (dir.c_str ());
    return !wide.empty () && ::_wchdir (wide.c_str ()) == 0;
#else
    return ::chdir (dir.c_str ()) == 0;
#endif
  }
}

std::string
current_directory ()
{
#if defined(_WIN32)
  wchar_t *const here = ::_wgetcwd (0, 0);
  std::string const dir = here ? ZolmWideText::to_utf8 (here) : std::string ();
#else
  char *const here = ::getcwd (0, 0);
  std::string const dir = here ? here : "";
#endif
  // The buffer was allocated by the call above, as it was given none; freeing null is harmless.
  std::free (here);
  return dir;
}

bool
can_enter_directory (const std::string &dir, std::string &why, int &error)
{
  std::string const before = current_directory ();
  errno = 0;
  if (!change_to (dir))
    {
      error = errno ? errno : ENOENT;
      why = std::strerror (error);
      return false;
    }
  if (!before.empty ())
    change_to (before);
  return true;
}

In_Directory::In_Directory (const std::string &dir)
{
  if (dir.empty ())
    return;
  before_ = current_directory ();
  // Without a known way back the directory is not entered, so entered_ also means that the
  // destructor has somewhere to return to.
  entered_ = !before_.empty () && change_to (dir);
}

In_Directory::~In_Directory ()
{
  if (entered_)
    change_to (before_);
}
}
