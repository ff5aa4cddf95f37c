// The settings of tao.cfg and the names around them, written once for the
// library, the tool and the benchmark. Internal: not installed.
#ifndef ZOLM_SETTINGS_TABLE_H
#define ZOLM_SETTINGS_TABLE_H

#include <cstddef>
#include <string>

// Exported to the tool and the tests under the library's internal version
// node (exports.map); a DLL exports its header's class alone.
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility push(default)
#endif

namespace zolm
{
  /// How a setting's text is read.
  enum Setting_Kind
  {
    SWITCH,    ///< on only when exactly switch_on
    PORT,      ///< a port number, put into the option line as it stands
    LEVEL,     ///< its leading integer counts
    HOST,      ///< a host name or address
    ADDRESSES, ///< comma-separated addresses
    OPTIONS    ///< ORB options, appended as they stand
  };

  /// One setting, spelled as the table gives it (its canonical spelling).
  struct Setting
  {
    const char *section;
    const char *key;
    Setting_Kind kind;
    /// What a missing or empty value means, as a clause: "it is off".
    const char *when_empty;
    /// What the option builders make of the value, as a phrase.
    const char *feeds;
  };

  /// The rows of the table, in its order.
  enum Setting_Id
  {
    NS_HOSTNAME,
    NS_PORT,
    NS_LISTEN_ALL_IP,
    NS_LISTEN_IP_ADDRS,
    NS_SSL_PORT,
    NS_SSL,
    DEBUG_LEVEL,
    ORB_USE_IP,
    ORB_EXT,
    SETTING_COUNT
  };

  extern const Setting settings[SETTING_COUNT];

  /// The sections the table uses, in its order.
  const size_t SECTION_COUNT = 3;
  extern const char *const section_names[SECTION_COUNT];

  /// The one text that turns a switch on; compared exactly.
  extern const char switch_on[];

  /// The settings path used when none is given: "$ZOLM_ROOT/etc/conf/tao.cfg".
  extern const char default_settings_path[];
  /// A given settings path this long or longer is replaced by the default.
  const size_t settings_path_limit = 200;

  /// The service configuration file names used when the caller gives none.
  extern const char default_svc_conf[];        ///< "svc.conf"
  extern const char default_secure_svc_conf[]; ///< "svc_ssl.conf"

  /// The settings path kept for @a cfg_file: itself, or the default when it
  /// is null or settings_path_limit characters or longer.
  const char *chosen_settings_path (const char *cfg_file);

  /// @a stored with a leading "$ZOLM_ROOT" (alone or before a separator)
  /// replaced by that variable's value; unchanged when it is unset or empty.
  std::string resolved_settings_path (const char *stored);

  /// The row whose section and key match @a section and @a key in any letter
  /// case, or null.
  const Setting *find_setting (const char *section, const char *key);

  /// The table's spelling of the section or key @a name when it matches a
  /// table name in any letter case, or null.
  const char *known_section (const char *name);
  const char *known_key (const char *name);

  /// @a text with its ASCII capitals made small: how names and schemes
  /// compare in any letter case.
  std::string lower_case (std::string text);

  /// The spelling under which the store keeps a section or key name: each
  /// part of a section path ('\\' or '/' between parts) and each key as the
  /// table spells it when it matches a table name in any letter case, in
  /// lower case otherwise. Into @a out, reusing its buffer.
  void canonical_section (const char *name, std::string &out);
  void canonical_key (const char *name, std::string &out);
  /// The same without a copy: the table's own text, or @a buffer filled.
  const char *canonical_section_name (const char *name, std::string &buffer);
  const char *canonical_key_name (const char *name, std::string &buffer);
}

#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

#endif
