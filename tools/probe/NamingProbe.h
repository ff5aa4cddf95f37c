// zolm-tao-args --probe, the Naming Service: follows the reference a
// server's ORB is given as that ORB will, asking each server on the way
// whether it holds the object, with one GIOP LocateRequest, without an ORB.
#ifndef ZOLM_NAMING_PROBE_H
#define ZOLM_NAMING_PROBE_H

#include <string>
#include <vector>

#include "ace/CDR_Base.h"
#include "ace/Time_Value.h"

#include "AddressText.h"
#include "Deployment.h"
#include "Finding.h"

/// One address of a corbaloc reference, as TAO reads it.
struct CorbalocAddress
{
  std::string protocol;      ///< "iiop" or "ssliop"
  std::string host;          ///< as written; IPv6 without its brackets
  unsigned port = corbaloc_default_port;
  bool default_port = false; ///< the reference gives no port
  std::string port_text;     ///< as written, when TAO reads it otherwise than as digits
  ACE_CDR::Octet minor = 2;  ///< the GIOP minor version the probe asks in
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
/// object id asked for. False, with @a why, for what TAO refuses or this
/// probe cannot follow.
bool parse_corbaloc (const std::string &reference, Corbaloc &corbaloc, std::string &why);

/// Follows the Naming Service reference @a reference as the ORB that
/// @a orb describes will: over plain TCP or TLS as its protocols and the
/// reference's own security component say, to each server a forward names,
/// each connection bounded by @a timeout. ok only when the object the
/// server will call answers that it is there.
Finding probe_naming_service (const std::string &reference, const Deployment &orb,
                                   const ACE_Time_Value &timeout);

#endif
