// The Naming Service reference of a deployment, read once: every address
// the ORB will try, and the settings or the element it came from.
#ifndef ZOLM_NAMING_REFERENCE_H
#define ZOLM_NAMING_REFERENCE_H

#include <cstddef>
#include <string>

#include "model/Corbaloc.h"

namespace tao_args
{

/// Where the reference came from, as its findings name it.
struct NamingOrigin
{
  std::string file;   ///< the settings file, or "the server's arguments"
  int host_line = 0;  ///< [NameService] hostname's line; 0: none
  int port_line = 0;  ///< the line of the port setting it took (port or sslport); 0: none
  int line = 0;       ///< the -ORBInitRef's own line (orbext), or the first of the above
  bool settings = false; ///< the library wrote it from the settings
  bool orbext = false;   ///< written in [ORB] orbext
  bool caller = false;   ///< one of the server's own arguments

  /// The line a finding about the host (@a host) or the port goes to.
  int line_of (bool host) const
  {
    if (!settings)
      return line;
    int const first = host ? host_line : port_line;
    return first ? first : line;
  }
};

struct NamingReference
{
  bool given = false;     ///< the vector has an -ORBInitRef NameService=...
  size_t argument = 0;    ///< of Deployment::arguments
  size_t value_index = 0; ///< the vector's element that holds it
  std::string text;       ///< what follows "NameService="
  Corbaloc corbaloc;      ///< its addresses, each with its why
  std::string why;        ///< not empty: it cannot be followed (the first reason)
  NamingOrigin origin;

  bool has_protocol (const char *protocol) const
  {
    for (auto const &a : corbaloc.addresses)
      if (a.protocol == protocol)
        return true;
    return false;
  }
};

}

#endif
