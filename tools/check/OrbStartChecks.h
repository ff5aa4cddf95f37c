// The checks of what ORB_init meets in a deployment's vector before any
// connection: its options and their values, the service configurations
// they name and the protocols those load, and the listen endpoints as the
// ORB will open them.
#ifndef ZOLM_ORB_START_CHECKS_H
#define ZOLM_ORB_START_CHECKS_H

#include <vector>

#include "model/Deployment.h"

namespace tao_args
{

/// The findings of @a d's vector, each placed where its element came from.
/// A listen host that is a name counts as its first address, looked up
/// unless @a offline. @a endpoint_failed, when given, gets one flag for
/// each of d.endpoints: true for an endpoint the ORB will reject whatever
/// the network holds.
std::vector<Finding> check_orb_start (const Deployment &d, bool offline = false,
                                      std::vector<bool> *endpoint_failed = 0);

}

#endif
