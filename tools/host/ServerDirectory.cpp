#include "host/ServerDirectory.h"

#include <cerrno>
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
  std::string entered;
}

bool
enter_server_directory (const std::string &dir, std::string &why, int &error)
{
#if defined(_WIN32)
  std::wstring const wide = ZolmWideText::from_utf8 (dir.c_str ());
  bool const ok = !wide.empty () && ::_wchdir (wide.c_str ()) == 0;
#else
  bool const ok = ::chdir (dir.c_str ()) == 0;
#endif
  if (!ok)
    {
      error = errno ? errno : ENOENT;
      why = std::strerror (error);
      return false;
    }
  entered = dir;
  return true;
}

const std::string &
server_directory ()
{
  return entered;
}
}
