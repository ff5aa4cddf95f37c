#include "Zolm_Tao_Cfg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <list>

#include "ace/Configuration_Import_Export.h"
#include "ace/OS_NS_fcntl.h"
#include "ace/OS_NS_stdio.h"
#include "ace/OS_NS_stdlib.h"
#include "ace/OS_NS_string.h"
#include "ace/OS_NS_unistd.h"

#include "CanonicalNames.h"
#include "CodePage.h"
#include "MisreadLines.h"
#include "SettingsTable.h"
#include "ZolmCommonUtils.h"
#include "ZolmOS.h"

namespace
{
#if defined(_WIN32)
  const char path_separator = '\\';
#else
  // A backslash is an ordinary file-name character here; the ORB could not
  // open a service configuration named with one.
  const char path_separator = '/';
#endif

  const char endpoint_prefix[] = " -ORBEndpoint iiop://";

  // Into @a value, reusing its buffer; empty when the section or key is
  // missing. The store must be open: an unopened ACE heap dereferences a
  // null index.
  void read_value (ACE_Configuration &config, const char *section,
                   const char *key, ACE_CString &value)
  {
    ACE_Configuration_Section_Key sub;
    if (config.open_section (config.root_section (), section, 1, sub) != 0
        || config.get_string_value (sub, key, value) != 0)
      value.clear ();
  }

  void read_value (ACE_Configuration_Heap &config, zolm::Setting_Id id,
                   ACE_CString &value)
  {
    read_value (config, zolm::settings[id].section, zolm::settings[id].key, value);
  }

  std::string environment (const char *name)
  {
    return ZolmCodePage::narrow_from_utf8 (ZolmCommonUtils::Zolmgetenv (name));
  }

  // False for a file the importer would misread without saying so, and
  // when the file cannot be read.
  bool importable (const std::string &path)
  {
    zolm::Misread_Scanner scanner (zolm::Misread_Scanner::STOP_AT_FIRST);
    return zolm::scan_file (path.c_str (), scanner) && scanner.loadable ();
  }

  // A failed import keeps what it read before the failing line; the retry
  // must not mix that with the corrected file.
  void clear (ACE_Configuration_Heap &config)
  {
    ACE_TString name;
    while (config.enumerate_sections (config.root_section (), 0, name) == 0)
      if (config.remove_section (config.root_section (), name.c_str (), true)
          != 0)
        return;
  }

  // In double quotes, ACE's splitter keeps white space and the other kind
  // of quote, and takes a backslash before a double quote as its escape;
  // a backslash just before the closing quote would escape it, so trailing
  // backslashes go after it.
  void append_quoted (std::string &line, const char *text, size_t length)
  {
    size_t end = length;
    while (end > 0 && text[end - 1] == '\\')
      --end;
    line += '"';
    for (size_t i = 0; i < end; ++i)
      {
        if (text[i] == '"')
          line += '\\';
        line += text[i];
      }
    line += '"';
    line.append (text + end, length - end);
  }

  // A path stays one element whatever blanks or quotes it holds.
  void append_as_one_argument (std::string &line, const std::string &path)
  {
    if (path.find_first_of (" \t\n\r\v\f\"'") == std::string::npos)
      line += path;
    else
      append_quoted (line, path.data (), path.size ());
  }

  // The caller's elements as ACE's vector-to-text conversion joins them
  // (a space after each, the first '$' name of each substituted), but an
  // element the splitter would misread goes in quotes, whole: one with an
  // unpartnered quote, and a first one starting with '#' (a comment to the
  // splitter). False when a '$' name is too long to substitute.
  bool append_callers (std::string &command, char *argv[], size_t room_after)
  {
    command.reserve (room_after + 256);
    if (argv == 0 || argv[0] == 0)
      return true;
    for (char **arg = argv; *arg != 0; ++arg)
      {
        // Most elements hold neither a '$' nor a quote, and go in as they
        // stand.
        const char *text = *arg;
        size_t length = std::strlen (text);
        const char *special = std::strpbrk (text, "$'\"");
        bool quote = special != 0 && *special != '$';
        char *substituted = 0;
        if (special != 0 && std::strchr (special, '$') != 0)
          {
            if (!zolm::substitutable (text))
              return false;
            substituted = ACE_OS::strenvdup (text);
            if (substituted == 0)
              return false;
            text = substituted;
            length = std::strlen (text);
            quote = std::strpbrk (text, "'\"") != 0;
          }
        if ((quote && zolm::unpartnered_quote (text)) || (arg == argv && text[0] == '#'))
          append_quoted (command, text, length);
        else
          command.append (text, length);
        command += ' ';
        ACE_OS::free (substituted);
      }
    return true;
  }

  std::string joined (const std::string &directory, const char *name)
  {
    std::string path (directory);
    path += path_separator;
    path += name;
    return path;
  }

  void append (std::string &line, const ACE_CString &text)
  {
    line.append (text.c_str (), text.length ());
  }

  std::string naming_reference (const char *protocol, const ACE_CString &host,
                                const ACE_CString &port)
  {
    std::string text;
    text.reserve (512);
    text += " -ORBInitRef NameService=corbaloc:";
    text += protocol;
    text += ':';
    append (text, host);
    text += ':';
    append (text, port);
    text += "/NameService";
    return text;
  }

  void append_endpoint (std::string &piece, const std::string &address,
                        const char *port, const std::string &after)
  {
    piece += endpoint_prefix;
    piece += address;
    piece += ':';
    piece += port;
    piece += after;
  }

  // One endpoint on all addresses, one a listed address, or one on the
  // host name; @a ssl follows each (listed plain ones end with a space).
  std::string listen_endpoints (const ACE_CString &listen_all,
                                const ACE_CString &addresses,
                                const char *port, const std::string &ssl)
  {
    std::string piece;
    if (listen_all == zolm::switch_on)
      {
        append_endpoint (piece, std::string (), port, ssl);
        return piece;
      }
    std::list<std::string> list;
    if (!addresses.empty ())
      ZolmCommonUtils::split (std::string (addresses.c_str (),
                                           addresses.length ()),
                              ",", list);
    if (list.empty ())
      append_endpoint (piece, ZolmCommonUtils::hostname (), port, ssl);
    std::string const after = ssl.empty () ? std::string (1, ' ') : ssl;
    for (std::list<std::string>::const_iterator address = list.begin ();
         address != list.end (); ++address)
      append_endpoint (piece, *address, port, after);
    return piece;
  }

  /// What tells the plain and the secure entry apart.
  struct Entry
  {
    const char *default_svc_conf;
    const char *echo_tag;
  };

  /// The settings the option tail takes.
  struct Tail_Settings
  {
    ACE_Configuration_Heap &config;
    const ACE_CString &debug_level;
    const ACE_CString &use_ip;
  };

  /// Both entries' one path: the service configuration path, the Naming
  /// Service reference and listen endpoints that @a head makes for it, the
  /// option tail, then the caller's elements before the option line.
  template <typename Head>
  ACE_ARGV *assemble (char *argv[], const std::string &svc_conf_name,
                      const Entry &entry, const Tail_Settings &settings,
                      Head head)
  {
    std::string const config_path = environment ("ZOLM_CONFIG_PATH");
    if (config_path.empty ())
      return 0;
    std::string const svc_path =
      joined (config_path, svc_conf_name.empty () ? entry.default_svc_conf
                                                  : svc_conf_name.c_str ());
    std::string line = head (svc_path);

    std::string const root = environment ("ZOLM_ROOT");
    if (root.empty ())
      return 0;
    line += " -ORBSvcConf ";
    append_as_one_argument (line, svc_path);
    if (std::atoi (settings.debug_level.c_str ()) >= 1)
      {
        line += " -ORBDebugLevel ";
        append (line, settings.debug_level);
        line += " -ORBLogFile ";
        append_as_one_argument (
          line, joined (joined (joined (root, "var"), "logs"), "tao.trace"));
      }
    if (settings.use_ip == zolm::switch_on)
      line += " -ORBDottedDecimalAddresses 1";
    line += ' ';
    ACE_CString orbext;
    read_value (settings.config, zolm::ORB_EXT, orbext);
    append (line, orbext);

    std::string command;
    if (!append_callers (command, argv, line.size ()))
      return 0;
    command += line;
    if (!zolm::substitutable_when_split (command.c_str ()))
      return 0;

    if (environment ("ZOLM_TAO_DEBUG_QELD") == "1")
      {
        std::cout << entry.echo_tag << line << std::endl;
        std::cout << "tao_OrbExt " << orbext << std::endl;
      }
    return new ACE_ARGV (command.c_str (), true);
  }
}

Zolm_Tao_Cfg::Zolm_Tao_Cfg (const char *cfgFile)
  : m_loaded (false),
    m_opened (false)
{
  const char *const path = zolm::chosen_settings_path (cfgFile);
  ACE_OS::memset (m_cfgFile, 0, sizeof m_cfgFile);
  ACE_OS::strncpy (m_cfgFile, path, sizeof m_cfgFile - 1);
  m_cfgFile[sizeof m_cfgFile - 1] = '\0';
}

Zolm_Tao_Cfg::~Zolm_Tao_Cfg ()
{
}

int
Zolm_Tao_Cfg::Initalize ()
{
  if (m_loaded)
    return 0;
  if (!m_opened)
    {
      if (m_config.open (16) != 0)
        return -1;
      m_opened = true;
    }
  std::string const path = zolm::resolved_settings_path (m_cfgFile);
  if (!importable (path))
    return -1;
  zolm::Canonical_Names names (m_config);
  ACE_Ini_ImpExp importer (names);
  if (importer.import_config (path.c_str ()) != 0)
    {
      clear (m_config);
      return -1;
    }
  m_loaded = true;
  return 0;
}

ACE_CString
Zolm_Tao_Cfg::getparam (const ACE_CString *section, const ACE_CString *key)
{
  ACE_CString value;
  if (m_opened && section != 0 && key != 0)
    {
      zolm::Canonical_Names names (m_config);
      read_value (names, section->c_str (), key->c_str (), value);
    }
  return value;
}

// The Parse steps run after a successful Initalize only, and read straight
// into the members: on every call, that saves an allocation a value.
void
Zolm_Tao_Cfg::ParseNameService ()
{
  read_value (m_config, zolm::NS_HOSTNAME, m_hostname);
  read_value (m_config, zolm::NS_PORT, m_port);
  read_value (m_config, zolm::NS_LISTEN_ALL_IP, m_listenAllIp);
  read_value (m_config, zolm::NS_LISTEN_IP_ADDRS, m_listenIpAddrs);
  read_value (m_config, zolm::NS_SSL_PORT, m_sslPort);
  read_value (m_config, zolm::NS_SSL, m_ssl);
}

void
Zolm_Tao_Cfg::ParseDebug ()
{
  read_value (m_config, zolm::DEBUG_LEVEL, m_debugLevel);
}

void
Zolm_Tao_Cfg::ParseORB ()
{
  read_value (m_config, zolm::ORB_USE_IP, m_useIp);
}

std::string
Zolm_Tao_Cfg::getListenpara (const char *listenPort)
{
  return listen_endpoints (m_listenAllIp, m_listenIpAddrs, listenPort,
                           std::string ());
}

std::string
Zolm_Tao_Cfg::getListenpara (int port, int sslPort, bool useSsl)
{
  char port_text[128] = { 0 };
  ACE_OS::snprintf (port_text, sizeof port_text, "%d", port);
  std::string ssl;
  if (useSsl)
    {
      char ssl_text[128] = { 0 };
      ACE_OS::snprintf (ssl_text, sizeof ssl_text, "%d", sslPort);
      ssl = "/ssl_port=";
      ssl += ssl_text;
      ssl += ' ';
    }
  return listen_endpoints (m_listenAllIp, m_listenIpAddrs, port_text, ssl);
}

ACE_ARGV *
Zolm_Tao_Cfg::TAO_init (char *argv[], const char *listenPort,
                        std::string svcConfName)
{
  if (Initalize () != 0)
    return 0;
  ParseNameService ();
  ParseDebug ();
  ParseORB ();
  if (m_hostname.empty ())
    m_hostname = ZolmCommonUtils::hostname ().c_str ();
  Entry const entry = { zolm::default_svc_conf, "tao param1: " };
  Tail_Settings const settings = { m_config, m_debugLevel, m_useIp };
  return assemble (argv, svcConfName, entry, settings,
                   [&] (const std::string &) {
                     std::string line = naming_reference ("iiop", m_hostname, m_port);
                     if (listenPort != 0)
                       line += getListenpara (listenPort);
                     return line;
                   });
}

ACE_ARGV *
Zolm_Tao_Cfg::TAO_init (char *argv[], int port,
                        const std::string &svcConfName, int sslPort)
{
  if (Initalize () != 0)
    return 0;
  ParseNameService ();
  ParseDebug ();
  ParseORB ();
  if (m_ssl != zolm::switch_on)
    {
      char port_text[10] = { 0 };
      ACE_OS::snprintf (port_text, sizeof port_text, "%d", port);
      return TAO_init (argv, port_text, std::string ());
    }
  if (m_hostname.empty ())
    m_hostname = ZolmCommonUtils::hostname ().c_str ();
  Entry const entry = { zolm::default_secure_svc_conf, "tao param2: " };
  Tail_Settings const settings = { m_config, m_debugLevel, m_useIp };
  return assemble (argv, svcConfName, entry, settings,
                   [&] (const std::string &svc_path) {
                     std::string line =
                       isHalfSecurity (ACE_CString (svc_path.c_str (), svc_path.size ()),
                                       svcConfName.empty ())
                         ? naming_reference ("iiop", m_hostname, m_port)
                         : naming_reference ("ssliop", m_hostname, m_sslPort);
                     if (port != 0)
                       line += getListenpara (port, sslPort, true);
                     return line;
                   });
}

bool
Zolm_Tao_Cfg::isHalfSecurity (const ACE_CString &svcConfPath,
                              bool isDefaultSvcConf)
{
  if (isDefaultSvcConf)
    return true;
  FILE *file = ZOLM_OS::fopen (ZolmCodePage::utf8_from_narrow (svcConfPath.c_str ()).c_str (),
                               "r", "UTF-8");
  if (file == 0)
    return true;
  char chunk[1024] = { 0 };
  bool half = false;
  while (!half && std::fgets (chunk, 1023, file) != 0)
    half = std::strstr (chunk, "-SSLNoProtection") != 0;
  std::fclose (file);
  return half;
}
