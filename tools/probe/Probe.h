// zolm-tao-args --probe: what the network tells of a deployment, once the
// static rules have judged its files: whether its listen endpoints can be
// opened and its Naming Service reached, checked without an ORB.
#ifndef ZOLM_PROBE_H
#define ZOLM_PROBE_H

#include <vector>

#include "ace/Time_Value.h"

#include "model/Deployment.h"
#include "text/Finding.h"

namespace tao_args
{

/// The default time each probe may take.
const ACE_Time_Value default_probe_timeout (2);

/// The network's findings of @a d: its Naming Service, followed as its ORB
/// follows it, and every listen endpoint, bound as its ORB binds them, in
/// the vector's order, each connection within @a timeout. Endpoints that
/// @a failed marks (the static rules' to report) are not probed, and what
/// @a judged says of the reference already is not said again. Nothing is
/// printed; every socket is closed again before this returns. The ports
/// only process @a replacing holds (0: none) count as free.
std::vector<Finding> probe_deployment (const Deployment &d, const std::vector<bool> &failed,
                                       const std::vector<Finding> &judged,
                                       const ACE_Time_Value &timeout, long replacing = 0);

}

#endif
