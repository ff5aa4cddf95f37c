// The environment of the server, read once when the deployment is read:
// the library's variables and every $NAME its settings, its vector and
// its service configurations hold. Every rule reads this snapshot.
#ifndef ZOLM_SERVER_ENVIRONMENT_H
#define ZOLM_SERVER_ENVIRONMENT_H

#include <map>
#include <string>

namespace tao_args
{

struct ServerEnvironment
{
  std::map<std::string, std::string> values; ///< every name read; empty: unset

  /// Reads the library's variables (ZOLM_CONFIG_PATH, ZOLM_ROOT).
  static ServerEnvironment read ();

  /// Reads every '$' name of @a text not read yet.
  void read_names_in (const std::string &text);

  /// The value of @a name, as the library reads it (UTF-8 on Windows);
  /// empty when it is unset or was not read.
  std::string value (const std::string &name) const;

  /// @a text with its first $NAME replaced, as ACE's substitution does.
  std::string substituted (const std::string &text) const;
};

}

#endif
