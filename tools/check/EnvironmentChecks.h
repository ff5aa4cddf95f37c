// The checks of what the library reads besides the settings file: the
// environment and the service configuration it names.
#ifndef ZOLM_ENVIRONMENT_CHECKS_H
#define ZOLM_ENVIRONMENT_CHECKS_H

#include <vector>

#include "host/ServerUser.h"
#include "model/LibraryCall.h"
#include "model/SettingsFile.h"

namespace tao_args
{

/// The findings of ZOLM_CONFIG_PATH, ZOLM_ROOT, and the service
/// configuration and log directory of the option line in @a result.
std::vector<Finding> check_environment (const LibraryResult &result, const Server_User &user);

/// Whether the ORB can write its debug output to @a log, as this user;
/// the findings are placed at @a where.
std::vector<Finding> check_log_file (const std::string &log, const std::string &where,
                                     const Server_User &user);

}

#endif
