// zolm-tao-args --check: every problem of the settings file, the
// environment and the files they name, each with what to do about it.
#ifndef ZOLM_SETTINGS_CHECK_H
#define ZOLM_SETTINGS_CHECK_H

#include <vector>

#include "model/Deployment.h"

namespace tao_args
{

/// Every finding of the static rules, the ones that need only the files,
/// the environment and the running user: the settings file's in line
/// order, the environment's, the service configurations', then what
/// ORB_init meets in the vector; and one more when the library gives no
/// vector and no error explains it. @a offline: no name is looked up and
/// no certificate opened (the hint of the default output).
/// @a endpoint_failed: as check_orb_start gives it.
std::vector<Finding> check_deployment (const Deployment &d, bool offline = false,
                                       std::vector<bool> *endpoint_failed = 0);

}

#endif
