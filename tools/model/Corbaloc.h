// A corbaloc reference as TAO 2.2.2 reads it: what the ORB will call, for
// the static rules and the probe alike.
#ifndef ZOLM_CORBALOC_H
#define ZOLM_CORBALOC_H

#include <string>
#include <vector>

#include "ace/CDR_Base.h"

#include "text/AddressText.h"

namespace tao_args
{

/// One address of a corbaloc reference, as TAO reads it.
struct CorbalocAddress
{
  std::string protocol;      ///< "iiop" or "ssliop"
  std::string host;          ///< as written; IPv6 without its brackets
  unsigned port = corbaloc_default_port;
  bool default_port = false; ///< the reference gives no port
  std::string port_text;     ///< as written, when TAO reads it otherwise than as digits
  ACE_CDR::Octet minor = 2;  ///< the GIOP minor version the probe asks in
  std::string why;           ///< not empty: TAO cannot read this address, and why
};

struct Corbaloc
{
  std::vector<CorbalocAddress> addresses; ///< in order: the ORB tries each until one connects
  std::string key;                        ///< "%xx" escapes undone
  bool key_given = true;                  ///< false: the ORB asks for the object id, NameService
};

/// Reads "corbaloc:[iiop|ssliop]:[V.v@]HOST[:PORT][,...]/KEY" as TAO does:
/// the port is what follows the host's first ':' (digits, or what ACE
/// reads as an address's port), an empty port is 2809, no key is the
/// object id asked for. Every address is read, each with its why when TAO
/// refuses it or the probe cannot follow it. False, with @a why (the
/// reference's, or its first unreadable address's), when one cannot be
/// followed.
bool parse_corbaloc (const std::string &reference, Corbaloc &corbaloc, std::string &why);

}

#endif
