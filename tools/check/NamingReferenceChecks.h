// The rules of the Naming Service reference, against what the service
// configurations load: the protocols the ORB can call it over, and the
// protection its calls must have.
#ifndef ZOLM_NAMING_REFERENCE_CHECKS_H
#define ZOLM_NAMING_REFERENCE_CHECKS_H

#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// The findings of @a d's Naming Service reference; one that makes every
/// call on it fail marks the reference failed in @a verdicts, as does a
/// reference a failed setting wrote.
std::vector<Finding> check_naming_reference (const Deployment &d, Verdicts &verdicts);

}

#endif
