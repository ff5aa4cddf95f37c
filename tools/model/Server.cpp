#include "model/Server.h"

#include <cctype>

namespace tao_args
{

bool
absolute_path (const std::string &path)
{
  if (!path.empty () && (path[0] == '/' || path[0] == '\\'))
    return true;
#if defined(_WIN32)
  return path.size () > 1 && std::isalpha (static_cast<unsigned char> (path[0])) && path[1] == ':';
#else
  return false;
#endif
}

std::string
Server::opened (const std::string &path) const
{
  if (directory.empty () || path.empty () || absolute_path (path))
    return path;
  char const last = directory.back ();
  return directory + (last == '/' || last == '\\' ? "" : "/") + path;
}
}
