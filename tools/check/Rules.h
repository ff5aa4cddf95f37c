// What the static rules of every subject share: where a finding goes, and
// whether a fact follows from one a rule has failed already (its finding
// then tells the cause, once).
#ifndef ZOLM_RULES_H
#define ZOLM_RULES_H

#include <string>
#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// @a text is @a name in any letter case.
bool same_name (const std::string &text, const char *name);

/// True when element @a index of the vector holds text of a setting a
/// rule has failed.
bool from_failed_setting (const Deployment &d, const Verdicts &verdicts, size_t index);

/// "in [ORB] orbext", "in the server's own arguments", or empty.
std::string where_from (const Deployment &d, size_t index);

/// What the ORB does with a listen address that is not this host's.
std::string not_local_consequence ();

/// The fix for it: this host's addresses.
std::string not_local_fix ();

/// A warning that a relative @a path, not found from the tool's
/// directory, is not judged: @a what names it ("-SSLCertificate
/// \"cert.pem\"").
Finding not_judged_here (const std::string &file, int line, const std::string &what);

}

#endif
