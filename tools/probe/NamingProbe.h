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
#include "text/Finding.h"

namespace tao_args
{

/// Follows the Naming Service reference @a reference as the ORB that
/// @a orb describes will: over plain TCP or TLS as its protocols and the
/// reference's own security component say, to each server a forward names,
/// each connection bounded by @a timeout. ok only when the object the
/// server will call answers that it is there.
Finding probe_naming_service (const std::string &reference, const Deployment &orb,
                                   const ACE_Time_Value &timeout);

}

#endif
