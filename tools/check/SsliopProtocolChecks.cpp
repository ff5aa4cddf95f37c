/*
 * Explains why endpoints or a Naming Service reference that need SSLIOP fail when the ORB does not
 * have it as a protocol. check_ssliop_protocol() collects who asks for it, then tells two causes
 * apart: a configuration loads the factory without making it a protocol, which gives one finding,
 * or nothing loads it, which gives one for each asking endpoint or else one for the reference.
 * What fails is marked in the verdicts, so rules that judge endpoints or the reference must run
 * later.
 */
#include "check/SsliopProtocolChecks.h"

#include "check/Rules.h"

namespace tao_args
{

namespace
{
  // A service configuration that loads SSLIOP_Factory, with its directive.
  const ServiceDirective *ssliop_directive (const Deployment &d, const ServiceFile *&file)
  {
    // The first match in the order of the vector wins. file is set only together with a result, so
    // the caller may use it only when the returned pointer is not null. Both pointers lead into d.
    for (auto const &s : d.service_files)
      for (auto const &dir : s.config.directives)
        if (dir.name == "SSLIOP_Factory" && (dir.kind == "dynamic" || dir.kind == "static"))
          {
            file = &s;
            return &dir;
          }
    return 0;
  }

  const ServiceFile *library_file (const Deployment &d)
  {
    // Told by the path alone: the file the library's command chose as its service configuration.
    // Null when the vector names no such file.
    for (auto const &s : d.service_files)
      if (s.kind == ServiceFile::file && s.config.path == d.library.command.svc_path)
        return &s;
    return 0;
  }
}

std::vector<Finding>
check_ssliop_protocol (const Deployment &d, Verdicts &verdicts)
{
  std::vector<Finding> found;
  if (d.ssliop)
    return found;
  // Indices rather than pointers, because Fact::endpoint is marked by index. Only an iiop endpoint
  // counts here; one whose protocol is already ssliop does not.
  std::vector<size_t> asking; // the endpoints with /ssl_port=
  for (size_t i = 0; i < d.endpoints.size (); ++i)
    if (d.endpoints[i].endpoint.ssl_port && d.endpoints[i].endpoint.protocol == "iiop"
        && !from_failed_setting (d, verdicts, d.endpoints[i].index))
      asking.push_back (i);
  bool const reference = d.naming.given && d.naming.has_protocol ("ssliop")
                         && !from_failed_setting (d, verdicts, d.naming.value_index);
  if (asking.empty () && !reference)
    return found;
  // What a reader did not read may load SSLIOP or make it a protocol: its
  // stop is the finding.
  if (!d.services_read_whole)
    return found;

  const ServiceFile *file = 0;
  if (const ServiceDirective *dir = ssliop_directive (d, file))
    {
      // Loaded, but no protocol of the ORB: one cause, told at its line.
      std::string consequences;
      // The parts are joined with a semicolon into one message: two endpoints and a reference give
      // one finding with three consequences.
      for (size_t i : asking)
        consequences += (consequences.empty () ? "" : "; ") + std::string ("the IIOP factory alone reads endpoint ")
                        + quoted (d.endpoints[i].endpoint.text)
                        + " and rejects its /ssl_port= (BAD_PARAM, \"IIOP endpoint has 1 unknown "
                          "options\")";
      if (reference)
        consequences += (consequences.empty () ? "" : "; ")
                        + std::string ("the server cannot resolve its corbaloc:ssliop Naming "
                                       "Service reference (BAD_PARAM minor 10)");
      found.push_back (finding (
        file->config.path, static_cast<int> (dir->line), Code::ssliop_not_used,
        "loads SSLIOP_Factory, but no Resource_Factory directive makes it a protocol of the ORB: "
          + consequences,
        "add static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\" to this file"));
      // One finding stands for all of them, but each endpoint and the reference is marked by
      // itself, since later rules ask about each fact separately.
      for (size_t i : asking)
        verdicts.fail (Fact::endpoint, i);
      if (reference)
        verdicts.fail (Fact::naming_reference);
      return found;
    }

  // Nothing loads the factory: each endpoint that asks for it, or else the
  // reference, where the vector asks.
  for (size_t i : asking)
    {
      VectorEndpoint const &v = d.endpoints[i];
      found.push_back (d.about (
        v.index, Code::no_ssliop,
        "endpoint " + quoted (v.endpoint.text)
          + " asks for SSL (/ssl_port=), but no service configuration of the vector loads the "
            "SSLIOP factory: the ORB cannot open it (BAD_PARAM, \"IIOP endpoint has 1 unknown "
            "options\")",
        "load SSLIOP_Factory in the file -ORBSvcConf names, or drop /ssl_port="));
      verdicts.fail (Fact::endpoint, i);
    }
  if (reference)
    {
      verdicts.fail (Fact::naming_reference);
      const ServiceFile *mine = library_file (d);
      // When an endpoint asked too, its finding has already named the missing factory, so the
      // reference is only marked. Otherwise the place depends on who wrote the reference: if it
      // came from the settings and the library's configuration is in the vector, that
      // configuration is where the directives belong; if not, the finding goes to where the
      // reference was given.
      if (asking.empty () && mine && d.naming.origin.settings)
        found.push_back (finding (
          mine->config.path, 0, Code::no_ssliop_factory,
          "the service configuration has no SSLIOP_Factory directive, but the vector names its "
          "Naming Service with corbaloc:ssliop: the server cannot resolve it (BAD_PARAM minor 10)",
          "load the factory with a dynamic SSLIOP_Factory line and a static Resource_Factory "
          "\"-ORBProtocolFactory SSLIOP_Factory\""));
      else if (asking.empty ())
        found.push_back (finding (
          d.naming.origin.file, d.naming.origin.line, Code::no_ssliop_factory,
          "no service configuration of the vector loads SSLIOP_Factory, but the Naming Service "
          "reference is corbaloc:ssliop: the server cannot resolve it (BAD_PARAM minor 10)",
          "load the factory with a dynamic SSLIOP_Factory line and a static Resource_Factory "
          "\"-ORBProtocolFactory SSLIOP_Factory\""));
    }
  return found;
}
}
