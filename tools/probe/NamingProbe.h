// zolm-tao-args --probe, the Naming Service: follows the reference a
// server's ORB is given as that ORB will, asking each server on the way
// whether it holds the object, with one GIOP LocateRequest, without an ORB.
#ifndef ZOLM_NAMING_PROBE_H
#define ZOLM_NAMING_PROBE_H

#include <string>
#include <vector>

#include "ace/CDR_Base.h"
#include "ace/Time_Value.h"

#include "model/Corbaloc.h"
#include "model/Deployment.h"
#include "model/Verdicts.h"
#include "text/Finding.h"

namespace tao_args
{

/// Follows the Naming Service reference of @a orb as its ORB will: over
/// plain TCP or TLS as its protocols and the reference's own security
/// component say, to each server a forward names, each connection bounded
/// by @a timeout. ok only when the object the server will call answers
/// that it is there. The finding is placed at the settings (or the
/// element) the reference came from, and names what was probed first.
/// Over TLS with credentials @a verdicts left unjudged, nothing is
/// probed: a warning says why.
Finding probe_naming_service (const Deployment &orb, const Verdicts &verdicts,
                              const ACE_Time_Value &timeout);

}

#endif
