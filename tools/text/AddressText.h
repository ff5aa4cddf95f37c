// Hosts and ports as they are written in options, references and
// settings: one reading of them for the tool's checks and probes.
#ifndef ZOLM_ADDRESS_TEXT_H
#define ZOLM_ADDRESS_TEXT_H

#include <string>
#include <vector>

namespace tao_args
{

/// The port an ORB takes for a corbaloc reference, or a Naming Service
/// reference, that gives none.
const unsigned corbaloc_default_port = 2809;

/// The port @a text names: decimal digits only (leading zeros too), 0 to
/// 65535. False for anything else, the empty text included; @a port is
/// then left as it was.
bool port_number (const std::string &text, unsigned &port);

/// HOST, HOST:PORT, [IPV6] or [IPV6]:PORT split into @a host and
/// @a port_text (empty when no port is written). False with @a why for a
/// bracket left open, text after a bracketed address other than :PORT, or
/// an IPv6 address without brackets; @a bracket_fix ends that last @a why
/// with how to write it where the text came from.
bool split_host_port (const std::string &text, std::string &host, std::string &port_text,
                      std::string &why, const char *bracket_fix);

/// The pieces of @a text between @a separator, empty ones included, in
/// order: as the ORB walks its lists ("a,,b" is three pieces, "" one).
std::vector<std::string> pieces_between (const std::string &text, char separator);

}

#endif
