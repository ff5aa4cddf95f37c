// The rules of the listen endpoints as the ORB will open them: what it
// cannot read, a protocol no factory serves, an address not this host's,
// a port this user may not bind, a port held twice.
#ifndef ZOLM_ENDPOINT_CHECKS_H
#define ZOLM_ENDPOINT_CHECKS_H

#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// The findings of @a d's endpoints, each placed where its element came
/// from; each endpoint a rule fails is marked in @a verdicts, and one a
/// failed setting wrote is not judged again. A listen host that is a name
/// counts as its first address, looked up unless @a offline.
std::vector<Finding> check_endpoints (const Deployment &d, Verdicts &verdicts, bool offline);

}

#endif
