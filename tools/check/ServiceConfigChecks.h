// The checks of the service configuration a vector names: its directives
// as the service configurator reads them, and for the SSLIOP factory its
// options, the files they name and the certificates in them.
#ifndef ZOLM_SERVICE_CONFIG_CHECKS_H
#define ZOLM_SERVICE_CONFIG_CHECKS_H

#include <string>
#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// The findings of every service configuration @a d's vector names (none
/// for a file that cannot be read: the service files' rule says so), the
/// SSLIOP factory's credentials marked in @a verdicts when a rule fails
/// them or cannot judge them from here. @a offline: the certificates are
/// not opened.
std::vector<Finding> check_service_config (const Deployment &d, Verdicts &verdicts, bool offline);

}

#endif
