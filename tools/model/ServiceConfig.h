// The service configuration file a vector names (-ORBSvcConf), read as
// TAO's service configurator reads it: its directives, and what the
// probes and the checks need of them (the protocol factories loaded, the
// SSLIOP factory's options).
#ifndef ZOLM_SERVICE_CONFIG_H
#define ZOLM_SERVICE_CONFIG_H

#include <string>
#include <vector>

#include "text/Finding.h"
#include "host/InputFile.h"
#include "model/ServerEnvironment.h"

namespace tao_args
{

/// One directive: "dynamic NAME ... \"PARAMETERS\"", "static NAME
/// \"PARAMETERS\"", "remove NAME", "suspend NAME", "resume NAME".
struct ServiceDirective
{
  size_t line = 0;                     ///< from 1, where the directive starts
  std::string kind;                    ///< "dynamic", "static", "remove", "suspend", "resume"
  std::string name;                    ///< "SSLIOP_Factory", "Resource_Factory", ...
  std::vector<std::string> parameters; ///< the quoted parameter string split as the ORB splits it
};

/// One element of the SSLIOP factory's parameters as the factory reads it.
struct SsliopOption
{
  std::string written;     ///< as in the file: "-sslcertificate", "-SSLFoo", "x"
  std::string name;        ///< the known option's spelling, "-SSLCertificate"; empty: unknown
  bool takes_value = false;
  bool has_value = false;  ///< false: the parameters end after a valued option
  std::string value;       ///< the next element, taken whatever it is
};

/// The SSLIOP factory's options (TAO 2.2.2 matches their names in any
/// letter case and ignores what it does not know), with the line of its
/// directive. A FORMAT:path value is split at its first ':'; without a
/// ':' the path is empty (the factory then ignores the option).
struct SsliopOptions
{
  bool present = false;       ///< an SSLIOP_Factory directive is there
  size_t line = 0;
  bool no_protection = false; ///< -SSLNoProtection, in any letter case
  std::string no_protection_written;           ///< its spelling in the file
  std::string certificate_format, certificate; ///< -SSLCertificate FORMAT:path
  std::string key_format, key;                 ///< -SSLPrivateKey FORMAT:path
  std::string authenticate;                    ///< -SSLAuthenticate, as written
  std::string ca_file_format, ca_file;         ///< -SSLCAfile FORMAT:path
  std::string ca_path;                         ///< -SSLCApath
  std::string cipher_list;                     ///< -SSLCipherList
  std::string dh_params_format, dh_params;     ///< -SSLDHparams FORMAT:path
  std::vector<SsliopOption> options;           ///< every element, in order

  /// -SSLAuthenticate CLIENT or SERVER_AND_CLIENT: the peer must present a
  /// certificate.
  bool client_certificate_required () const;
  /// Also SERVER: a certificate the peer presents is verified.
  bool verifies_peer () const;
};

/// The SSLIOP factory's option names, as TAO 2.2.2 knows them.
const std::vector<std::string> &ssliop_option_names ();

struct ServiceConfig
{
  std::string path;
  bool readable = false; ///< opened and read by the user running the tool
  int open_error = 0;    ///< errno of the failed open
  File_Kind kind = File_Kind::MISSING; ///< what stands at path; only a regular file is read
  bool too_large = false;              ///< over text_file_limit: not read
  std::string text;                    ///< the bytes read, once
  std::vector<ServiceDirective> directives;
  std::vector<Finding> problems; ///< lines the service configurator rejects or misreads
  /// The line where the service configurator stops reading (an unclosed
  /// quote): nothing after it is applied, and no rule concludes from what
  /// is not read. 0: read to its end.
  size_t stopped_line = 0;

  /// True when the service configurator reads all of it.
  bool read_whole () const { return stopped_line == 0; }

  /// Reads @a path, opened at @a opened when that is given (the path in
  /// the server's directory); never fails: what went wrong is in readable
  /// and problems. The '$' names of its parameters are read into
  /// @a environment (null: from this process, for this file alone).
  static ServiceConfig read (const std::string &path, const std::string &opened = std::string (),
                             ServerEnvironment *environment = 0);

  /// Reads the directives of @a text, as -ORBSvcConfDirective gives one,
  /// named @a name in its findings.
  static ServiceConfig parse (const std::string &text, const std::string &name,
                              ServerEnvironment *environment = 0);

  /// The -ORBProtocolFactory names of the Resource_Factory directives, in order.
  std::vector<std::string> protocol_factories () const;

  /// The SSLIOP_Factory directive's options.
  SsliopOptions ssliop () const;
};

}

#endif
