// Host name lookup that gives up after a time limit, for the probes of
// zolm-tao-args: the system's resolver has no time limit of its own.
#ifndef ZOLM_HOST_LOOKUP_H
#define ZOLM_HOST_LOOKUP_H

#include <string>
#include <vector>

#include "ace/INET_Addr.h"
#include "ace/Time_Value.h"

namespace tao_args
{

/// How a lookup ended.
enum class LookupResult
{
  FOUND,       ///< addresses holds at least one address
  NOT_FOUND,   ///< the name does not resolve; why says what the resolver said
  TIMED_OUT    ///< no answer within the time limit
};

struct Lookup
{
  LookupResult result = LookupResult::NOT_FOUND;
  std::vector<ACE_INET_Addr> addresses; ///< IPv4 first, then IPv6, each with the port set
  std::string why;
};

/// The addresses of @a host (a name or a numeric address, IPv6 without
/// brackets) with @a port, waiting at most @a limit. A numeric address is
/// taken at once. A lookup still running at the limit is left to finish on
/// its own thread; its result is dropped.
Lookup look_up (const std::string &host, unsigned short port, const ACE_Time_Value &limit);

/// The numeric form of @a address ("127.0.0.1", "::1").
std::string numeric (const ACE_INET_Addr &address);

/// @a host as it stands in an address with a port: IPv6 in brackets.
std::string with_port (const std::string &host, unsigned port);

/// @a seconds as the findings print it: "2 s", "0.5 s".
std::string seconds_text (const ACE_Time_Value &seconds);

}

#endif
