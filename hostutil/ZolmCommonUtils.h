// Host name, environment and string splitting, as the platform's
// utility module provides them.
#ifndef ZOLM_COMMON_UTILS_H
#define ZOLM_COMMON_UTILS_H

#include <list>
#include <string>

#include "ZolmHostUtil_Export.h"

/// Stateless helpers. The static operations live in the host utility
/// library; the empty special members are exported by zolm_tao_cfg.
class ZolmCommonUtils
{
public:
  ZOLM_UTILITY_MEMBERS_Export ZolmCommonUtils ();
  ZOLM_UTILITY_MEMBERS_Export ~ZolmCommonUtils ();
  ZOLM_UTILITY_MEMBERS_Export ZolmCommonUtils &operator= (const ZolmCommonUtils &);

  /// The local host's name; empty when the system cannot tell it.
  ZOLM_HOSTUTIL_Export static std::string hostname ();

  /// The value of environment variable @a name; empty when it is not set
  /// or @a name is null. On Windows the value comes back as UTF-8.
  ZOLM_HOSTUTIL_Export static std::string Zolmgetenv (const char *name);

  /// Appends to @a list the pieces of @a text between occurrences of
  /// @a separator, in order, each trimmed of spaces and tabs; empty pieces
  /// are dropped. An empty @a separator makes the whole text one piece.
  ZOLM_HOSTUTIL_Export static void split (const std::string &text,
                                          const std::string &separator,
                                          std::list<std::string> &list);
};

/// Stateless; kept for the platform's interface.
class ZolmGlobalUtils
{
public:
  ZOLM_UTILITY_MEMBERS_Export ZolmGlobalUtils ();
  ZOLM_UTILITY_MEMBERS_Export ~ZolmGlobalUtils ();
  ZOLM_UTILITY_MEMBERS_Export ZolmGlobalUtils &operator= (const ZolmGlobalUtils &);
};

#endif
