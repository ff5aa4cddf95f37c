// Zolm_Tao_Cfg: the TAO ORB start-up arguments of a platform server.
#ifndef ZOLM_TAO_CFG_H
#define ZOLM_TAO_CFG_H

#include <string>

#include "ace/ARGV.h"
#include "ace/Configuration.h"
#include "ace/SString.h"

#include "Zolm_Tao_Cfg_Export.h"

namespace zolm
{
  struct Server_Call; // the library's own code, in Zolm_Tao_Cfg.cpp
}

/**
 * Reads the ORB settings file tao.cfg once, joins its settings with the
 * environment (ZOLM_CONFIG_PATH, ZOLM_ROOT, ZOLM_TAO_DEBUG_QELD) and hands
 * out argument vectors for ORB_init: the caller's arguments followed by the
 * ORB options. Section and key names match in any letter case; values are
 * compared exactly. The caller's elements are split as ACE's command-line
 * splitter splits them (quotes removed in pairs, unquoted blanks split,
 * '$' names substituted, empty elements dropped), except that an element
 * holding a quote without its partner, and a first element starting with
 * '#', come back exactly as given; the ORB options always follow, whole.
 * The object owns its store and strings; each vector returned belongs to
 * the caller, who deletes it. One thread at a time.
 */
class ZOLM_TAO_CFG_Export Zolm_Tao_Cfg
{
public:
  /// Keeps @a cfgFile as the settings path; null, or 200 characters or
  /// more, keeps "$ZOLM_ROOT/etc/conf/tao.cfg". Reads nothing yet.
  Zolm_Tao_Cfg (const char *cfgFile = 0);
  ~Zolm_Tao_Cfg ();

  Zolm_Tao_Cfg (const Zolm_Tao_Cfg &) = delete;
  Zolm_Tao_Cfg &operator= (const Zolm_Tao_Cfg &) = delete;

  /// Plain (IIOP) ORB arguments: @a argv (null-terminated, may be null),
  /// then the Naming Service reference, an endpoint on @a listenPort for
  /// each listen address (none when it is null), the service configuration
  /// @a svcConfName ("svc.conf" when empty) below ZOLM_CONFIG_PATH, the
  /// debug options, dotted-decimal addressing and the extra options. The
  /// service configuration and log paths hold ZOLM_CONFIG_PATH and ZOLM_ROOT
  /// exactly, '$' included; '$' names elsewhere are substituted.
  /// Returns null, writing nothing, when the settings cannot be loaded
  /// (missing, malformed, or a file ACE's importer would misread: tried
  /// again next call), ZOLM_CONFIG_PATH or ZOLM_ROOT is unset or empty, or
  /// a text holds a '$' name the environment substitution cannot take.
  ACE_ARGV *TAO_init (char *argv[], const char *listenPort,
                      std::string svcConfName);

  /// Secure (SSLIOP) ORB arguments when the settings switch ssl on: every
  /// endpoint on @a port also names @a sslPort (no endpoint when @a port is
  /// 0), and the service configuration defaults to "svc_ssl.conf". With ssl
  /// off, the plain entry with @a port as text and the default "svc.conf".
  /// Returns null as the plain entry does.
  ACE_ARGV *TAO_init (char *argv[], int port, const std::string &svcConfName,
                      int sslPort);

  /// True when the service configuration at @a svcConfPath admits
  /// unprotected invocations ("-SSLNoProtection" anywhere in it), or when
  /// it cannot be opened. The default file is read as a named one
  /// (@a isDefaultSvcConf changes nothing): a fully secure one gives the
  /// corbaloc:ssliop reference, the only one its ORB can call.
  bool isHalfSecurity (const ACE_CString &svcConfPath, bool isDefaultSvcConf);

  /// The value of @a key in @a section, both names matched in any letter
  /// case; empty when either is missing, or before the first TAO_init has
  /// opened the settings. A missing section is created, empty.
  ACE_CString getparam (const ACE_CString *section, const ACE_CString *key);

private:
  // Reads the members through the one table of which setting each holds.
  friend struct zolm::Server_Call;

  int Initalize ();
  void ParseNameService ();
  void ParseDebug ();
  void ParseORB ();
  std::string getListenpara (const char *listenPort);
  std::string getListenpara (int port, int sslPort, bool useSsl);

  ACE_Configuration_Heap m_config;
  char m_cfgFile[200];
  ACE_CString m_hostname;
  ACE_CString m_port;
  ACE_CString m_debugLevel;
  ACE_CString m_useIp;
  ACE_CString m_listenAllIp;
  ACE_CString m_listenIpAddrs;
  ACE_CString m_sslPort;
  ACE_CString m_ssl;
  bool m_loaded;
  bool m_opened;
};

#endif
