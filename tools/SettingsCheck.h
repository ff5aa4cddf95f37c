// The checks of zolm-tao-args --check: the settings file, the environment
// and the files they name, each problem with what to do about it.
#ifndef ZOLM_SETTINGS_CHECK_H
#define ZOLM_SETTINGS_CHECK_H

#include <string>
#include <vector>

#include "SettingsFile.h"

/// How the server calls the library: which entry, and with what.
struct CallShape
{
  bool secure = false;      // the four-argument entry (--ssl-port)
  bool listens = false;     // a listen port is given
  std::string svc_conf;     // the service configuration name, or empty
};

/// True when the library reads @a key in @a section (spelled exactly so).
bool is_setting (const std::string &section, const std::string &key);

/// True for the settings that are on only when exactly "enable".
bool is_switch (const std::string &section, const std::string &key);

/// Every problem found, errors and warnings, in file order, then those of
/// the environment.
std::vector<Finding> check_settings (const SettingsFile &file, const CallShape &call);

#endif
