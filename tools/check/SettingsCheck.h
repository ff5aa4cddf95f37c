// zolm-tao-args --check: every problem of the settings file, the
// environment and the files they name, each with what to do about it.
#ifndef ZOLM_SETTINGS_CHECK_H
#define ZOLM_SETTINGS_CHECK_H

#include <vector>

#include "LibraryCall.h"
#include "SettingsFile.h"

/// Every finding: the file's in line order, then the environment's; and
/// one more when @a result is the library's null result and no error
/// explains it.
std::vector<Finding> check_settings (const SettingsFile &file, const LibraryResult &result);

#endif
