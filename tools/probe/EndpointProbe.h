// zolm-tao-args --probe, the listen endpoints: whether the ORB can open
// every -ORBEndpoint and -ORBListenEndpoints at its start, found by binding
// their ports, all held at once as the ORB holds them, and released after.
#ifndef ZOLM_ENDPOINT_PROBE_H
#define ZOLM_ENDPOINT_PROBE_H

#include <optional>
#include <string>
#include <vector>

#include "ace/Time_Value.h"

#include "model/Deployment.h"

namespace tao_args
{

/// Probes the endpoints of @a d in order, as its ORB opens them, but for
/// those @a failed marks (the static rules' to report) and protocols the
/// probe does not judge: whether each address is one of this host's (a
/// name is looked up, waiting at most @a timeout) and whether a port of it
/// (of its span, with portspan) other than 0 can be bound while the
/// endpoints before it are held. One finding an address; every socket is
/// closed again before this returns. A port another process holds is
/// named with that process where it can be seen; one that only process
/// @a replacing (0: none) holds counts as free, with a note.
std::vector<Finding> probe_endpoints (const Deployment &d, const std::vector<bool> &failed,
                                      const ACE_Time_Value &timeout, long replacing);

}

#endif
