// This host's own addresses, read from its interfaces: no name lookup and
// no network traffic. One implementation a platform.
#ifndef ZOLM_LOCAL_ADDRESSES_H
#define ZOLM_LOCAL_ADDRESSES_H

#include <string>
#include <vector>

namespace tao_args
{

/// True when @a text is a numeric IPv4 or IPv6 address, not a name.
bool is_numeric_address (const std::string &text);

/// True when the numeric @a address belongs to one of this host's own
/// interfaces that are up (a loopback interface's whole network counts);
/// false for a name or anything that is not an address.
bool is_local_address (const std::string &address);

/// The numeric addresses of this host's interfaces that are up, each once,
/// in the order the system lists them.
std::vector<std::string> local_addresses ();

}

#endif
