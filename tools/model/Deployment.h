// One reading of a deployment, built once per run and read by every mode
// of the tool: the library's vector with the pieces it came from, the
// settings file's entries, what ORB_init reads in the vector (its options
// and their values, every service configuration they name, read once, and
// the protocols those load), the listen endpoints and the Naming Service
// reference, taken apart once; the server's directory, its user and the
// environment it reads.
#ifndef ZOLM_DEPLOYMENT_H
#define ZOLM_DEPLOYMENT_H

#include <string>
#include <vector>

#include "model/Endpoint.h"
#include "model/ServerEnvironment.h"
#include "text/Finding.h"
#include "model/LibraryCall.h"
#include "model/NamingReference.h"
#include "model/OrbOptions.h"
#include "model/Server.h"
#include "model/ServiceConfig.h"
#include "model/SettingsFile.h"

namespace tao_args
{

/// One piece of an element: where that text came from.
struct OriginPart
{
  zolm::Source source = zolm::SETTING;
  int detail = 0;   ///< as zolm::Piece's: the Setting_Id, the Variable, ...
  int line = 0;     ///< a setting's: the line of the entry in force; 0: not set
  std::string text; ///< the piece's text, without the library's quotes
};

/// Where one element of the vector came from, as a finding names it.
struct ElementOrigin
{
  std::string file;        ///< the settings file, a variable, or "the server's arguments"
  int line = 0;            ///< the settings entry's line; 0 when none
  bool orbext = false;     ///< from [ORB] orbext
  bool caller = false;     ///< one of the server's own arguments
  std::vector<OriginPart> parts; ///< its pieces, in order; none: the library's own text
  /// The library's text after an environment piece ("/var/logs/tao.trace").
  std::string tail;

  /// True when a piece of it came from setting @a id.
  bool from (zolm::Setting_Id id) const
  {
    for (auto const &p : parts)
      if (p.source == zolm::SETTING && p.detail == id)
        return true;
    return false;
  }
};

/// An element of the vector that ORB_init takes for one of its options.
struct OrbArgument
{
  size_t index = 0;                ///< of its name in the vector
  std::string written;             ///< the element as written
  const OrbOptionSpec *known = 0;  ///< the ORB option it is; null: none
  bool has_value = false;
  std::string value;               ///< the rest of its element, or the next element
  size_t value_index = 0;          ///< the element that holds the value
  /// No value, because the next element is another -ORB option or starts
  /// with '-', or because the vector ends.
  bool value_missing = false;
  bool before_orb_option = false;  ///< the next element is a -ORB option
  bool service = false;            ///< taken by the service configurator before the ORB reads the rest
};

/// A service configuration -ORBSvcConf names, read once, or the text of an
/// -ORBSvcConfDirective (its path "-ORBSvcConfDirective N", from 1).
struct ServiceFile
{
  enum Kind
  {
    file,     ///< -ORBSvcConf FILE
    directive ///< -ORBSvcConfDirective TEXT
  };
  size_t index = 0; ///< of the value in the vector
  ServiceConfig config;
  Kind kind = file;
};

/// One listen endpoint of an -ORBEndpoint or -ORBListenEndpoints value.
struct VectorEndpoint
{
  size_t index = 0; ///< of the element that holds the value in the vector
  Endpoint endpoint;
};

struct Deployment
{
  LibraryCall call;
  Server server;           ///< the process the vector is for
  ServerEnvironment environment; ///< as the server's process has it
  LibraryResult library;
  SettingsFile settings;
  std::vector<ElementOrigin> origins;     ///< one an element of library.vector
  std::vector<OrbArgument> arguments;     ///< every element beginning with -ORB, in order
  std::vector<ServiceFile> service_files; ///< in the order the ORB reads them
  std::vector<VectorEndpoint> endpoints;  ///< in the order the ORB opens them
  std::vector<size_t> init_refs;          ///< of arguments: the -ORBInitRef ones with a value

  // What the service configurations load.
  std::vector<std::string> protocol_factories; ///< -ORBProtocolFactory names, in order
  std::vector<std::string> services;           ///< names of dynamic and static directives
  bool iiop = true;             ///< the IIOP factory is loaded
  bool ssliop = false;          ///< the SSLIOP factory is loaded
  SsliopOptions ssl;            ///< the SSLIOP factory's options (the last directive's)
  bool protected_calls = false; ///< SSLIOP without -SSLNoProtection: calls must be protected
  /// Every service configuration is read to its end: where one is not, the
  /// rules conclude nothing from a directive's absence.
  bool services_read_whole = true;

  NamingReference naming; ///< the first -ORBInitRef NameService=...

  /// Reads the deployment of @a call for @a server: reads the settings
  /// file once ("-": standard input; a relative -c from here, the default
  /// path from the server's directory), has the library load those bytes in
  /// process, working in the server's directory as the server does, and
  /// reads every service configuration once.
  static Deployment read (const LibraryCall &call, const Server &server = Server ());

  /// Reads the deployment of an argument vector alone, as a server would
  /// hand it to ORB_init: no settings file, every element its own.
  static Deployment of_vector (const std::vector<std::string> &vector);

  /// Where the vector names @a file, for a finding placed at the file
  /// itself: " (named in [ORB] orbext, tao.cfg:7)", " (named in the
  /// server's own arguments)", or empty.
  std::string where_named (const ServiceFile &file) const;

  /// A finding about element @a index, placed where it came from.
  Finding about (size_t index, Code code, const std::string &message,
                 const std::string &fix) const;
};

}

#endif
