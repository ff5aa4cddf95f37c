#include "SettingsTable.h"

#include <cstring>

#include "ZolmCommonUtils.h"

namespace zolm
{
  const Setting settings[SETTING_COUNT] = {
    { "NameService", "hostname", HOST, "the local host name",
      "the host of the Naming Service reference" },
    { "NameService", "port", PORT, "an empty port in the reference",
      "the port of the IIOP Naming Service reference" },
    { "NameService", "ListenAllIp", SWITCH, "off",
      "\"enable\" listens on all addresses" },
    { "NameService", "ListenIpAddrs", ADDRESSES, "the local host name",
      "the addresses to listen on" },
    { "NameService", "sslport", PORT, "an empty port in the reference",
      "the port of the SSLIOP Naming Service reference" },
    { "NameService", "ssl", SWITCH, "off",
      "\"enable\" selects the secure assembly" },
    { "Debug", "DebugLevel", LEVEL, "no debug options",
      "1 or more adds -ORBDebugLevel and -ORBLogFile" },
    { "ORB", "UseIp", SWITCH, "off",
      "\"enable\" adds -ORBDottedDecimalAddresses 1" },
    { "ORB", "orbext", OPTIONS, "no extra options",
      "extra ORB options, appended as they stand" },
  };

  const char *const section_names[SECTION_COUNT] = { "NameService", "Debug", "ORB" };

  const char switch_on[] = "enable";
  const char default_settings_path[] = "$ZOLM_ROOT/etc/conf/tao.cfg";
  const char default_svc_conf[] = "svc.conf";
  const char default_secure_svc_conf[] = "svc_ssl.conf";

  namespace
  {
    const char root_reference[] = "$ZOLM_ROOT";

    char lower (char c)
    {
      return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c;
    }

    bool same_name (const char *a, size_t n, const char *b)
    {
      for (size_t i = 0; i < n; ++i)
        if (b[i] == '\0' || lower (a[i]) != lower (b[i]))
          return false;
      return b[n] == '\0';
    }

    // The table's spelling of the @a n characters at @a name, or null.
    const char *known_section_part (const char *name, size_t n)
    {
      for (const char *known : section_names)
        if (same_name (name, n, known))
          return known;
      return 0;
    }

    const char *known_key_part (const char *name, size_t n)
    {
      for (const Setting &s : settings)
        if (same_name (name, n, s.key))
          return s.key;
      return 0;
    }

    void append_canonical (const char *name, size_t n, const char *known,
                           std::string &out)
    {
      if (known != 0)
        out.append (known, n);
      else
        for (size_t i = 0; i < n; ++i)
          out += lower (name[i]);
    }
  }

  const char *
  chosen_settings_path (const char *cfg_file)
  {
    return cfg_file == 0 || std::strlen (cfg_file) >= settings_path_limit
             ? default_settings_path
             : cfg_file;
  }

  std::string
  resolved_settings_path (const char *stored)
  {
    size_t const n = sizeof root_reference - 1;
    std::string path (stored);
    if (path.compare (0, n, root_reference) != 0)
      return path;
    if (path.size () > n && path[n] != '/' && path[n] != '\\')
      return path;
    std::string const root = ZolmCommonUtils::Zolmgetenv ("ZOLM_ROOT");
    if (!root.empty ())
      path.replace (0, n, root);
    return path;
  }

  const char *
  known_section (const char *name)
  {
    return known_section_part (name, std::strlen (name));
  }

  const char *
  known_key (const char *name)
  {
    return known_key_part (name, std::strlen (name));
  }

  const Setting *
  find_setting (const char *section, const char *key)
  {
    size_t const s = std::strlen (section), k = std::strlen (key);
    for (const Setting &row : settings)
      if (same_name (section, s, row.section) && same_name (key, k, row.key))
        return &row;
    return 0;
  }

  void
  canonical_section (const char *name, std::string &out)
  {
    out.clear ();
    for (const char *part = name;;)
      {
        size_t const n = std::strcspn (part, "\\/");
        append_canonical (part, n, known_section_part (part, n), out);
        if (part[n] == '\0')
          return;
        out += part[n];
        part += n + 1;
      }
  }

  void
  canonical_key (const char *name, std::string &out)
  {
    out.clear ();
    size_t const n = std::strlen (name);
    append_canonical (name, n, known_key_part (name, n), out);
  }
}
