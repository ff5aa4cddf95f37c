// getifaddrs: the POSIX systems.
// A build that takes the whole directory compiles both files; each is
// empty on the other platforms.
#if !defined(_WIN32)
#include "host/LocalAddresses.h"

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace tao_args
{

bool
is_numeric_address (const std::string &text)
{
  // Sized for the larger IPv6 form so that either parse fits; the bytes are thrown away and just
  // the verdict is kept.
  unsigned char buf[sizeof (in6_addr)];
  return ::inet_pton (AF_INET, text.c_str (), buf) == 1
         || ::inet_pton (AF_INET6, text.c_str (), buf) == 1;
}

bool
is_local_address (const std::string &address)
{
  // One of the two is filled, as is_v4 tells; the loop tests is_v4 before it reads either.
  in_addr v4;
  in6_addr v6;
  bool const is_v4 = ::inet_pton (AF_INET, address.c_str (), &v4) == 1;
  if (!is_v4 && ::inet_pton (AF_INET6, address.c_str (), &v6) != 1)
    return false;
  ifaddrs *list = 0;
  if (::getifaddrs (&list) != 0)
    return false;
  bool found = false;
  // The loop must stop on the first match, because found is assigned afresh at each address of the
  // family: one more round could turn true back into false.
  for (ifaddrs *a = list; a != 0 && !found; a = a->ifa_next)
    {
      if (a->ifa_addr == 0 || !(a->ifa_flags & IFF_UP))
        continue;
      if (is_v4 && a->ifa_addr->sa_family == AF_INET)
        {
          uint32_t const mine = reinterpret_cast<sockaddr_in *> (a->ifa_addr)->sin_addr.s_addr;
          // A loopback interface answers on its whole network (127.0.0.2 too).
          uint32_t const mask = (a->ifa_flags & IFF_LOOPBACK) && a->ifa_netmask
                                  ? reinterpret_cast<sockaddr_in *> (a->ifa_netmask)->sin_addr.s_addr
                                  : 0xffffffffu;
          found = (mine & mask) == (v4.s_addr & mask);
        }
      else if (!is_v4 && a->ifa_addr->sa_family == AF_INET6)
        found = std::memcmp (&reinterpret_cast<sockaddr_in6 *> (a->ifa_addr)->sin6_addr, &v6,
                             sizeof v6) == 0;
    }
  ::freeifaddrs (list);
  return found;
}

std::vector<std::string>
local_addresses ()
{
  std::vector<std::string> out;
  ifaddrs *list = 0;
  if (::getifaddrs (&list) != 0)
    return out;
  for (ifaddrs *a = list; a != 0; a = a->ifa_next)
    {
      if (a->ifa_addr == 0 || !(a->ifa_flags & IFF_UP))
        continue;
      // Zeroed for each entry, so that one of another family, or a failed conversion, leaves an
      // empty string, which the test below skips.
      char text[INET6_ADDRSTRLEN] = { 0 };
      if (a->ifa_addr->sa_family == AF_INET)
        ::inet_ntop (AF_INET, &reinterpret_cast<sockaddr_in *> (a->ifa_addr)->sin_addr, text,
                     sizeof text);
      else if (a->ifa_addr->sa_family == AF_INET6)
        ::inet_ntop (AF_INET6, &reinterpret_cast<sockaddr_in6 *> (a->ifa_addr)->sin6_addr,
                     text, sizeof text);
      if (*text && std::find (out.begin (), out.end (), text) == out.end ())
        out.push_back (text);
    }
  ::freeifaddrs (list);
  return out;
}

}

#endif
