#include "Zolm_Tao_Cfg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <list>

#include "ace/Configuration_Import_Export.h"
#include "ace/OS_NS_fcntl.h"
#include "ace/OS_NS_stdio.h"
#include "ace/OS_NS_string.h"
#include "ace/OS_NS_unistd.h"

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
  void read_value (ACE_Configuration_Heap &config, const char *section,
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
    return ZolmCommonUtils::Zolmgetenv (name);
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

  // ACE's splitter cuts a path at white space and drops everything after
  // an unmatched quote: such a path goes in double quotes, its quotes
  // escaped, and trailing backslashes outside (they would escape the
  // closing quote).
  void append_as_one_argument (std::string &line, const std::string &path)
  {
    if (path.find_first_of (" \t\n\r\v\f\"'") == std::string::npos)
      {
        line += path;
        return;
      }
    size_t const end = path.find_last_not_of ('\\') + 1;
    line += '"';
    for (size_t i = 0; i < end; ++i)
      {
        if (path[i] == '"')
          line += '\\';
        line += path[i];
      }
    line += '"';
    line.append (path, end, std::string::npos);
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

  std::string listen_endpoints (const ACE_CString &listen_all,
                                const ACE_CString &addresses,
                                const char *port, const std::string &ssl)
  {
    std::string piece;
    if (listen_all == zolm::switch_on)
      {
        piece = endpoint_prefix;
        piece += ':';
        piece += port;
        piece += ssl;
        return piece;
      }
    std::list<std::string> list;
    if (!addresses.empty ())
      ZolmCommonUtils::split (std::string (addresses.c_str (),
                                           addresses.length ()),
                              ",", list);
    if (list.empty ())
      {
        piece = endpoint_prefix;
        piece += ZolmCommonUtils::hostname ();
        piece += ':';
        piece += port;
        piece += ssl;
        return piece;
      }
    for (std::list<std::string>::const_iterator address = list.begin ();
         address != list.end (); ++address)
      {
        piece += endpoint_prefix;
        piece += *address;
        piece += ':';
        piece += port;
        piece += ssl.empty () ? std::string (1, ' ') : ssl;
      }
    return piece;
  }

  ACE_CString orbext (ACE_Configuration_Heap &config)
  {
    ACE_CString value;
    read_value (config, zolm::ORB_EXT, value);
    return value;
  }

  /// What the plain and the secure entry share once they have their
  /// Naming Service reference and listen endpoints.
  struct OptionTail
  {
    const ACE_CString &debug_level;
    const ACE_CString &use_ip;
    ACE_CString orbext;
    const char *echo_tag;
  };

  ACE_ARGV *assemble (char *argv[], std::string &line,
                      const std::string &svc_path, const std::string &root,
                      const OptionTail &tail)
  {
    line += " -ORBSvcConf ";
    append_as_one_argument (line, svc_path);
    if (std::atoi (tail.debug_level.c_str ()) >= 1)
      {
        line += " -ORBDebugLevel ";
        append (line, tail.debug_level);
        line += " -ORBLogFile ";
        append_as_one_argument (
          line, joined (joined (joined (root, "var"), "logs"), "tao.trace"));
      }
    if (tail.use_ip == zolm::switch_on)
      line += " -ORBDottedDecimalAddresses 1";
    line += ' ';
    append (line, tail.orbext);

    if (!zolm::substitutable (argv))
      return 0;
    std::string command;
    {
      ACE_ARGV callers (argv, true, false);
      const char *joined_args = argv != 0 ? callers.buf () : 0;
      size_t const length = joined_args ? std::strlen (joined_args) : 0;
      command.reserve (length + line.size ());
      command.append (joined_args ? joined_args : "", length);
    }
    command += line;
    if (!zolm::substitutable (command.c_str ()))
      return 0;

    if (environment ("ZOLM_TAO_DEBUG_QELD") == "1")
      {
        std::cout << tail.echo_tag << line << std::endl;
        std::cout << "tao_OrbExt " << tail.orbext << std::endl;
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
  ACE_Ini_ImpExp importer (m_config);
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
    read_value (m_config, section->c_str (), key->c_str (), value);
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

  std::string const config_path = environment ("ZOLM_CONFIG_PATH");
  if (config_path.empty ())
    return 0;
  std::string const svc_path =
    joined (config_path,
            svcConfName.empty () ? zolm::default_svc_conf : svcConfName.c_str ());
  std::string line = naming_reference ("iiop", m_hostname, m_port);
  if (listenPort != 0)
    line += getListenpara (listenPort);

  std::string const root = environment ("ZOLM_ROOT");
  if (root.empty ())
    return 0;
  OptionTail const tail = { m_debugLevel, m_useIp,
                            orbext (m_config),
                            "tao param1: " };
  return assemble (argv, line, svc_path, root, tail);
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

  std::string const config_path = environment ("ZOLM_CONFIG_PATH");
  if (config_path.empty ())
    return 0;
  bool const defaulted = svcConfName.empty ();
  std::string const svc_path =
    joined (config_path, defaulted ? zolm::default_secure_svc_conf : svcConfName.c_str ());
  std::string line =
    isHalfSecurity (ACE_CString (svc_path.c_str (), svc_path.size ()),
                    defaulted)
      ? naming_reference ("iiop", m_hostname, m_port)
      : naming_reference ("ssliop", m_hostname, m_sslPort);
  if (port != 0)
    line += getListenpara (port, sslPort, true);

  std::string const root = environment ("ZOLM_ROOT");
  if (root.empty ())
    return 0;
  OptionTail const tail = { m_debugLevel, m_useIp,
                            orbext (m_config),
                            "tao param2: " };
  return assemble (argv, line, svc_path, root, tail);
}

bool
Zolm_Tao_Cfg::isHalfSecurity (const ACE_CString &svcConfPath,
                              bool isDefaultSvcConf)
{
  if (isDefaultSvcConf)
    return true;
  FILE *file = ZOLM_OS::fopen (svcConfPath.c_str (), "r", "UTF-8");
  if (file == 0)
    return true;
  char chunk[1024] = { 0 };
  bool half = false;
  while (!half && std::fgets (chunk, 1023, file) != 0)
    half = std::strstr (chunk, "-SSLNoProtection") != 0;
  std::fclose (file);
  return half;
}
