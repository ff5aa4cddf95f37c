// The checks of the environment the library reads: ZOLM_CONFIG_PATH and
// ZOLM_ROOT, as the model's snapshot holds them.
#ifndef ZOLM_ENVIRONMENT_CHECKS_H
#define ZOLM_ENVIRONMENT_CHECKS_H

#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// The findings of ZOLM_CONFIG_PATH and ZOLM_ROOT, directories found from
/// the server's directory; a variable that names no directory is marked
/// in @a verdicts.
std::vector<Finding> check_environment (const Deployment &d, Verdicts &verdicts);

}

#endif
