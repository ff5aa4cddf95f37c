/*
 * Works out from which port this process may listen, by combining the kernel's setting with its
 * effective user and capabilities; both are read afresh on each call.
 */
#include "host/PortPrivilege.h"

#include <fstream>
#include <sstream>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace tao_args
{

namespace
{
#if !defined(_WIN32)
  // CAP_NET_BIND_SERVICE in the effective set of this process.
  bool may_bind_privileged ()
  {
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
      if (line.compare (0, 7, "CapEff:") == 0)
        {
          unsigned long long caps = 0;
          std::istringstream (line.substr (7)) >> std::hex >> caps;
          // Bit 10 is the capability: a mask of 0x400 gives 1.
          return (caps >> 10) & 1;
        }
    return false;
  }
#endif
}

unsigned
unprivileged_port_start ()
{
#if defined(_WIN32)
  return 0;
#else
  unsigned start = 1024;
  std::ifstream file ("/proc/sys/net/ipv4/ip_unprivileged_port_start");
  // Read into a variable of its own, because a failed extraction can store 0 and would wipe out
  // the default of 1024.
  unsigned read = 0;
  if (file >> read)
    start = read;
  return start;
#endif
}

unsigned
first_unprivileged_port ()
{
#if defined(_WIN32)
  return 0;
#else
  if (::geteuid () == 0 || may_bind_privileged ())
    return 0;
  return unprivileged_port_start ();
#endif
}
}
