// The listen endpoints of a vector as TAO 2.2.2 reads an -ORBEndpoint or
// -ORBListenEndpoints value: endpoints separated by ';', each
// "PROTOCOL://[VERSION@]ADDRESS[,ADDRESS...][/OPTION=VALUE[&...]]".
#ifndef ZOLM_ENDPOINT_H
#define ZOLM_ENDPOINT_H

#include <optional>
#include <string>
#include <vector>

namespace tao_args
{

/// One address of an endpoint.
struct EndpointAddress
{
  std::string host; ///< as written, IPv6 without brackets; empty: every address
  unsigned port = 0; ///< 0 (also for no port): the system picks one
};

/// One endpoint, taken apart.
struct Endpoint
{
  std::string text;     ///< as written: one ';' part of the value
  std::string protocol; ///< in lower case, "iiop"; empty when the text has no "://"
  std::string version;  ///< "1.2" of "iiop://1.2@..."; empty when none is written
  std::vector<EndpointAddress> addresses; ///< at least one when why is empty
  unsigned portspan = 0;                  ///< /portspan=N; 0: none
  std::optional<unsigned> ssl_port;       ///< /ssl_port=N
  std::string hostname_in_ior;            ///< /hostname_in_ior=NAME
  std::vector<std::string> unknown_options; ///< options the IIOP acceptor does not know
  std::string why; ///< empty: an iiop endpoint read whole; else why the ORB cannot read it

  /// The ports the ORB tries for @a address: its port, or with a span the
  /// span's ports from it, in order.
  std::vector<unsigned> ports (const EndpointAddress &address) const;
};

/// The endpoints of one option value, in order; an empty part (a ';' at
/// either end or twice) is an endpoint with its why, as the ORB rejects it.
std::vector<Endpoint> read_endpoints (const std::string &value);

}

#endif
