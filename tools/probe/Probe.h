// zolm-tao-args --probe: whether the services an argument vector names can
// be reached and its listen endpoints opened, checked before the server
// starts and without an ORB.
#ifndef ZOLM_PROBE_H
#define ZOLM_PROBE_H

#include <ostream>
#include <string>
#include <vector>

#include "ace/Time_Value.h"

#include "model/Deployment.h"

namespace tao_args
{

/// The default time each probe may take.
const ACE_Time_Value default_probe_timeout (2);

/// Reads a --timeout value: seconds above 0 and at most an hour, in decimal
/// ("2", "0.5"). Returns false for anything else.
bool parse_timeout (const std::string &text, ACE_Time_Value &timeout);

/// Runs the static rules of --check on @a d, then probes the Naming
/// Service of its first -ORBInitRef NameService and every listen endpoint
/// those rules did not reject, in the vector's order, each within
/// @a timeout. Writes one line per finding to @a out ("SUBJECT: ok|
/// warning|error: ..."), or with @a json a JSON array of them, and the
/// summary line "N errors, M warnings" to @a err. Returns 0 when no finding
/// is an error, else 1.
int run_probes (const Deployment &d, const ACE_Time_Value &timeout, bool json,
                std::ostream &out, std::ostream &err);

/// Writes @a found as run_probes writes its findings, with the summary
/// line; returns 1 when one is an error, else 0.
int print_probe_findings (const std::vector<Finding> &found, bool json, std::ostream &out,
                          std::ostream &err);

}

#endif
