// The checks of a settings file's own text: each section header and entry,
// its name and value, and the entries that only work together.
#ifndef ZOLM_ENTRY_CHECKS_H
#define ZOLM_ENTRY_CHECKS_H

#include <vector>

#include "model/ServerEnvironment.h"
#include "model/SettingsFile.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// The findings of @a file's sections and entries, in line order, with
/// @a environment's values for the $NAMEs the splitter replaces; each
/// setting with an error is marked failed in @a verdicts. @a offline: no
/// name is looked up.
std::vector<Finding> check_entries (const SettingsFile &file, const ServerEnvironment &environment,
                                    Verdicts &verdicts, bool offline = false);

}

#endif
