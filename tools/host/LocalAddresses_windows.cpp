// GetAdaptersAddresses: Windows.
// A build that takes the whole directory compiles both files; each is
// empty on the other platforms.
#if defined(_WIN32)
#include "host/LocalAddresses.h"

#include <algorithm>
#include <cstring>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

namespace tao_args
{

namespace
{
  /// Winsock ready for the text conversions, once for the process.
  void start_winsock ()
  {
    // A static local is initialised once even when threads meet here, so WSAStartup runs on the
    // first call alone. On Windows inet_pton and inet_ntop need it done before them, so the public
    // functions call this first.
    static bool const started = [] {
      WSADATA data;
      return ::WSAStartup (MAKEWORD (2, 2), &data) == 0;
    }();
    (void) started;
  }

  /// The adapters with their unicast addresses; empty when none can be read.
  std::vector<unsigned char> adapters ()
  {
    ULONG const flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST
                        | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    // On ERROR_BUFFER_OVERFLOW the call has put the length it needs into size, so the next round
    // allocates that much. The adapters can change between two rounds, so one retry may not be
    // enough; after four the answer is the empty vector.
    for (int attempt = 0; attempt < 4; ++attempt)
      {
        buffer.resize (size);
        ULONG const rc = ::GetAdaptersAddresses (
          AF_UNSPEC, flags, 0, reinterpret_cast<IP_ADAPTER_ADDRESSES *> (buffer.data ()),
          &size);
        if (rc == NO_ERROR)
          return buffer;
        if (rc != ERROR_BUFFER_OVERFLOW)
          break;
      }
    return std::vector<unsigned char> ();
  }

  template <class Visit> void each_address (Visit visit)
  {
    // The structures link to one another by pointers into this buffer, so it must outlive the walk
    // and must not be resized during it. A visitor that returns true ends the walk over all
    // adapters, not just the current one.
    std::vector<unsigned char> list = adapters ();
    if (list.empty ())
      return;
    for (auto *a = reinterpret_cast<IP_ADAPTER_ADDRESSES *> (list.data ()); a != 0; a = a->Next)
      {
        if (a->OperStatus != IfOperStatusUp)
          continue;
        for (auto *u = a->FirstUnicastAddress; u != 0; u = u->Next)
          if (u->Address.lpSockaddr != 0 && visit (*a, *u))
            return;
      }
  }
}

bool
is_numeric_address (const std::string &text)
{
  start_winsock ();
  unsigned char buf[sizeof (in6_addr)];
  return ::inet_pton (AF_INET, text.c_str (), buf) == 1
         || ::inet_pton (AF_INET6, text.c_str (), buf) == 1;
}

bool
is_local_address (const std::string &address)
{
  start_winsock ();
  in_addr v4;
  in6_addr v6;
  bool const is_v4 = ::inet_pton (AF_INET, address.c_str (), &v4) == 1;
  if (!is_v4 && ::inet_pton (AF_INET6, address.c_str (), &v6) != 1)
    return false;
  bool found = false;
  each_address ([&] (const IP_ADAPTER_ADDRESSES &a, const IP_ADAPTER_UNICAST_ADDRESS &u) {
    sockaddr const *sa = u.Address.lpSockaddr;
    if (is_v4 && sa->sa_family == AF_INET)
      {
        uint32_t const mine = reinterpret_cast<const sockaddr_in *> (sa)->sin_addr.s_addr;
        // A loopback interface answers on its whole network (127.0.0.2 too).
        uint32_t mask = 0xffffffffu;
        // Length 0 is handled apart because shifting a 32-bit value by 32 is undefined. A length
        // of 32 or more keeps the all-ones mask, an exact comparison.
        if (a.IfType == IF_TYPE_SOFTWARE_LOOPBACK && u.OnLinkPrefixLength < 32)
          mask = ::htonl (u.OnLinkPrefixLength == 0
                            ? 0u
                            : 0xffffffffu << (32 - u.OnLinkPrefixLength));
        found = (mine & mask) == (v4.s_addr & mask);
      }
    else if (!is_v4 && sa->sa_family == AF_INET6)
      found = std::memcmp (&reinterpret_cast<const sockaddr_in6 *> (sa)->sin6_addr, &v6,
                           sizeof v6) == 0;
    // Returning the match stops the walk, so that a later address cannot overwrite a true found.
    return found;
  });
  return found;
}

std::vector<std::string>
local_addresses ()
{
  start_winsock ();
  std::vector<std::string> out;
  each_address ([&] (const IP_ADAPTER_ADDRESSES &, const IP_ADAPTER_UNICAST_ADDRESS &u) {
    sockaddr const *sa = u.Address.lpSockaddr;
    char text[INET6_ADDRSTRLEN] = { 0 };
    if (sa->sa_family == AF_INET)
      ::inet_ntop (AF_INET, &reinterpret_cast<const sockaddr_in *> (sa)->sin_addr, text,
                   sizeof text);
    else if (sa->sa_family == AF_INET6)
      ::inet_ntop (AF_INET6, &reinterpret_cast<const sockaddr_in6 *> (sa)->sin6_addr, text,
                   sizeof text);
    if (*text && std::find (out.begin (), out.end (), text) == out.end ())
      out.push_back (text);
    // The walk goes on to the end, since the list wants every address.
    return false;
  });
  return out;
}

}

#endif
