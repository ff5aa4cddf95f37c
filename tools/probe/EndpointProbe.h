// zolm-tao-args --probe, the listen endpoints: whether the ORB can open
// every -ORBEndpoint and -ORBListenEndpoints at its start, found by binding
// their ports, all held at once as the ORB holds them, and released after.
#ifndef ZOLM_ENDPOINT_PROBE_H
#define ZOLM_ENDPOINT_PROBE_H

#include <optional>
#include <string>
#include <vector>

#include "ace/Time_Value.h"

#include "OrbStart.h"
#include "Finding.h"

/// One endpoint, taken apart.
struct ListenEndpoint
{
  std::string host;                 ///< as written, IPv6 without brackets; empty: all addresses
  unsigned port = 0;                ///< 0 (also for an empty port): the system picks one
  std::optional<unsigned> ssl_port; ///< from "/ssl_port=N"
};

/// Parses "iiop://HOST:PORT" with an optional "/ssl_port=N" (also a
/// "1.2@" version and "[IPv6]"). Returns false, with @a why saying what is
/// wrong, for anything else, a list of addresses included.
bool parse_endpoint (const std::string &text, ListenEndpoint &endpoint, std::string &why);

/// The endpoints one option value names, as the ORB reads it: separated
/// by ';', and an address list "iiop://A:1,B:2/OPTIONS" as one endpoint
/// an address, each with the options.
std::vector<std::string> split_endpoints (const std::string &value);

/// Probes the endpoints of @a values in order, as the ORB that @a orb
/// describes opens them: whether a factory it loads takes each, whether
/// its address is one of this host's (a name is looked up, waiting at most
/// @a timeout) and whether each port other than 0 can be bound while the
/// endpoints before it are held. One finding an endpoint; every socket is
/// closed again before this returns.
std::vector<Finding> probe_endpoints (const std::vector<std::string> &values,
                                           const OrbStart &orb, const ACE_Time_Value &timeout);

#endif
