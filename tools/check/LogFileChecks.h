// The rules of the ORB's log files: every -ORBLogFile of the vector, the
// library's own and those of orbext and the server's arguments.
#ifndef ZOLM_LOG_FILE_CHECKS_H
#define ZOLM_LOG_FILE_CHECKS_H

#include <string>
#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// Whether the server's ORB can write its debug output to @a log, opened
/// from @a server's directory, as this user; the findings are placed at
/// @a where.
std::vector<Finding> check_log_file (const std::string &log, const Server &server,
                                     const std::string &where);

/// The findings of every -ORBLogFile of @a d, the library's placed at
/// ZOLM_ROOT, which it is made of.
std::vector<Finding> check_log_files (const Deployment &d, const Verdicts &verdicts);

}

#endif
