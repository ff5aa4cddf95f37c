// zolm-tao-args --check: every problem of the settings file, the
// environment and the files they name, each with what to do about it.
#ifndef ZOLM_SETTINGS_CHECK_H
#define ZOLM_SETTINGS_CHECK_H

#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// Every finding of the static rules, the ones that need only the files,
/// the environment and the running user: the settings file's in line
/// order, the environment's, the service configurations', then what
/// ORB_init meets in the vector; and one more when the library gives no
/// vector and no error explains it. Each rule judges a fact once, and a
/// fact that follows from one a rule failed is not judged again.
/// @a offline: no name is looked up and no certificate opened (the hint of
/// the default output). @a verdicts, when given, gets the facts the rules
/// failed or could not judge, for the network step.
std::vector<Finding> check_deployment (const Deployment &d, bool offline = false,
                                       Verdicts *verdicts = 0);

}

#endif
