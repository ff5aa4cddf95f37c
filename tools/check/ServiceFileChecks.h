// The rules of the service configurations a vector names, as files: each
// must open as the ORB opens it, and what they load must fit together.
#ifndef ZOLM_SERVICE_FILE_CHECKS_H
#define ZOLM_SERVICE_FILE_CHECKS_H

#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// The findings of every -ORBSvcConf file and -ORBSvcConfDirective of
/// @a d: a file the ORB cannot open (once a path), a path the ORB's own
/// substitution changes, a directive the configurator cannot read, the
/// SSLIOP factory loaded twice, a protocol factory named but not loaded.
std::vector<Finding> check_service_files (const Deployment &d, const Verdicts &verdicts);

}

#endif
