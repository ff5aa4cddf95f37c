// The checks of the service configuration a vector names: its directives
// as the service configurator reads them, and for the SSLIOP factory its
// options, the files they name and the certificates in them.
#ifndef ZOLM_SERVICE_CONFIG_CHECKS_H
#define ZOLM_SERVICE_CONFIG_CHECKS_H

#include <string>
#include <vector>

#include "model/Deployment.h"

namespace tao_args
{

/// The findings of every service configuration @a d's vector names (none
/// for a file that cannot be read: the environment's and the ORB start's
/// checks say so). @a offline: the certificates are not opened.
std::vector<Finding> check_service_config (const Deployment &d, bool offline);

}

#endif
