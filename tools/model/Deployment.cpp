#include "model/Deployment.h"

#include <algorithm>

#include "ace/OS_NS_strings.h"

#include "host/ServerDirectory.h"

namespace tao_args
{

namespace
{
  bool is (const std::string &element, const char *option)
  {
    return ACE_OS::strcasecmp (element.c_str (), option) == 0;
  }

  bool orb_element (const std::string &element)
  {
    return ACE_OS::strncasecmp (element.c_str (), "-ORB", 4) == 0;
  }

  // A piece's text without the quotes the library put around its element
  // (a path with a blank): they are no part of a name or a host.
  std::string text_of (const LibraryResult &r, size_t begin, size_t end)
  {
    std::string t = r.command.text.substr (begin, end - begin);
    t.erase (std::remove (t.begin (), t.end (), '"'), t.end ());
    return t;
  }

  // Where element @a i of the library's vector came from: the settings
  // entry a piece of it was taken from, orbext's first.
  ElementOrigin origin_of (const LibraryResult &r, const SettingsFile &file, size_t i)
  {
    ElementOrigin o;
    o.file = file.path;
    std::vector<zolm::Piece> const pieces = r.pieces_of (i);
    for (auto const &p : pieces)
      {
        OriginPart part;
        part.source = p.source;
        part.detail = p.detail;
        part.text = text_of (r, p.begin, p.end);
        if (p.source == zolm::SETTING)
          if (const SettingsEntry *e = file.find (static_cast<zolm::Setting_Id> (p.detail)))
            part.line = static_cast<int> (e->line);
        o.parts.push_back (part);
      }
    // A path the library completes: ZOLM_ROOT, then var/logs/tao.trace.
    if (!pieces.empty () && pieces.back ().source == zolm::ENVIRONMENT && i < r.spans.size ()
        && pieces.back ().end < r.spans[i].second)
      o.tail = text_of (r, pieces.back ().end + 1, r.spans[i].second);
    if (i < r.caller_count)
      {
        o.file = "the server's arguments";
        o.caller = true;
        return o;
      }
    int setting = -1; // the Setting_Id of the piece chosen
    for (auto const &p : pieces)
      {
        if (p.source == zolm::CALLER_ARGUMENT)
          {
            o.file = "the server's arguments";
            o.caller = true;
            return o;
          }
        if (p.source == zolm::SETTING && (setting < 0 || p.detail == zolm::ORB_EXT))
          setting = p.detail;
      }
    if (setting >= 0)
      {
        zolm::Setting_Id const id = static_cast<zolm::Setting_Id> (setting);
        o.orbext = id == zolm::ORB_EXT;
        if (const SettingsEntry *e = file.find (id))
          o.line = static_cast<int> (e->line);
      }
    return o;
  }

  // The options the ORB's service configurator takes out of the vector
  // before the ORB reads the rest: exact names take the next element.
  bool service_option (const OrbOptionSpec *option)
  {
    for (const char *name : { "-ORBSvcConf", "-ORBSvcConfDirective", "-ORBServiceConfigLoggerKey",
                              "-ORBDebugLevel", "-ORBSkipServiceConfigOpen", "-ORBDebug",
                              "-ORBDaemon" })
      if (option && is (option->name, name))
        return true;
    return false;
  }

  // The option at @a i of @a v, its value the rest of the element or the
  // next element unless that starts with '-' (ACE's Arg_Shifter); @a next
  // is where the next element stands, or v.size ().
  OrbArgument argument_at (const std::vector<std::string> &v, size_t i, size_t next)
  {
    OrbArgument a;
    a.index = a.value_index = i;
    a.written = v[i];
    a.known = match_orb_option (v[i]);
    a.before_orb_option = next < v.size () && orb_element (v[next]);
    if (!a.known || a.known->value == OrbValue::none)
      return a;
    size_t const name = std::string (a.known->name).size ();
    if (v[i].size () > name)
      {
        size_t const from = v[i].find_first_not_of (' ', name);
        a.has_value = from != std::string::npos;
        a.value = a.has_value ? v[i].substr (from) : std::string ();
        a.value_missing = !a.has_value;
      }
    else if (next < v.size () && !v[next].empty () && v[next][0] != '-')
      {
        a.has_value = true;
        a.value = v[next];
        a.value_index = next;
      }
    else
      a.value_missing = true;
    return a;
  }

  // The vector as ORB_init walks it: first the service configurator
  // takes its options out (-ORBSvcConf always takes the next element,
  // whatever it is), then the ORB reads the rest; a value is not looked
  // at again.
  void read_arguments (Deployment &d)
  {
    std::vector<std::string> const &v = d.library.vector;
    std::vector<bool> taken (v.size (), false);
    for (size_t i = 0; i < v.size (); ++i)
      {
        if (!orb_element (v[i]) || !service_option (match_orb_option (v[i])))
          continue;
        OrbArgument a = argument_at (v, i, i + 1);
        a.service = true;
        taken[i] = true;
        bool const svc_conf = is (v[i], "-ORBSvcConf");
        if (svc_conf && i + 1 < v.size ())
          taken[++i] = true;
        else if (a.has_value && v[i].size () == std::string (a.known->name).size ())
          taken[++i] = true;
        d.arguments.push_back (a);
      }
    for (size_t i = 0; i < v.size (); ++i)
      {
        if (taken[i] || !orb_element (v[i]))
          continue;
        size_t next = i + 1;
        while (next < v.size () && taken[next])
          ++next;
        OrbArgument const a = argument_at (v, i, next);
        if (a.has_value && v[i].size () == std::string (a.known->name).size ())
          i = next;
        d.arguments.push_back (a);
      }
    std::sort (d.arguments.begin (), d.arguments.end (),
               [] (const OrbArgument &a, const OrbArgument &b) { return a.index < b.index; });
  }

  void read_services (Deployment &d)
  {
    // Directives given on the command line load services as a file's do.
    size_t directives = 0;
    for (auto const &a : d.arguments)
      if (a.known && is (a.known->name, "-ORBSvcConf") && is (a.written, "-ORBSvcConf")
          && a.has_value)
        {
          // TAO substitutes the value's first $NAME itself, again.
          std::string const opened =
            d.environment.substituted (d.environment.substituted (a.value));
          d.service_files.push_back (
            ServiceFile{ a.value_index,
                         ServiceConfig::read (a.value, d.server.opened (opened), &d.environment),
                         ServiceFile::file });
        }
      else if (a.known && is (a.known->name, "-ORBSvcConfDirective") && a.has_value)
        d.service_files.push_back (ServiceFile{
          a.value_index,
          ServiceConfig::parse (a.value, "-ORBSvcConfDirective " + std::to_string (++directives),
                                &d.environment),
          ServiceFile::directive });
    // IIOP is part of the ORB; every other protocol is a service the
    // configuration must load, and naming factories replaces the default.
    for (auto const &s : d.service_files)
      {
        d.services_read_whole = d.services_read_whole && s.config.read_whole ();
        for (auto const &name : s.config.protocol_factories ())
          d.protocol_factories.push_back (name);
        for (auto const &dir : s.config.directives)
          if (dir.kind == "dynamic" || dir.kind == "static")
            d.services.push_back (dir.name);
        SsliopOptions const ssl = s.config.ssliop ();
        if (ssl.present)
          d.ssl = ssl;
      }
    if (!d.protocol_factories.empty ())
      {
        d.iiop = false;
        for (auto const &name : d.protocol_factories)
          if (name == "IIOP_Factory")
            d.iiop = true;
          else if (name == "SSLIOP_Factory"
                   && std::find (d.services.begin (), d.services.end (), name)
                        != d.services.end ())
            d.ssliop = true;
      }
    d.protected_calls = d.ssliop && !d.ssl.no_protection;
  }

  void read_endpoints_of (Deployment &d)
  {
    for (size_t i = 0; i < d.arguments.size (); ++i)
      {
        OrbArgument const &a = d.arguments[i];
        if (a.known && a.has_value
            && (is (a.known->name, "-ORBEndpoint") || is (a.known->name, "-ORBListenEndpoints")))
          for (auto const &e : read_endpoints (a.value))
            d.endpoints.push_back (VectorEndpoint{ a.value_index, e });
        else if (a.known && a.has_value && is (a.known->name, "-ORBInitRef"))
          d.init_refs.push_back (i);
      }
  }

  // The first -ORBInitRef NameService: the one the ORB resolves (a second
  // is an error of its own).
  void read_naming (Deployment &d)
  {
    static std::string const name = "NameService=";
    NamingReference &n = d.naming;
    for (size_t i : d.init_refs)
      {
        OrbArgument const &a = d.arguments[i];
        if (a.value.compare (0, name.size (), name) != 0)
          continue;
        n.given = true;
        n.argument = i;
        n.value_index = a.value_index;
        n.text = a.value.substr (name.size ());
        parse_corbaloc (n.text, n.corbaloc, n.why);
        ElementOrigin const o =
          a.value_index < d.origins.size () ? d.origins[a.value_index] : ElementOrigin ();
        n.origin.file = o.file;
        n.origin.line = o.line;
        n.origin.orbext = o.orbext;
        n.origin.caller = o.caller;
        for (auto const &p : o.parts)
          if (p.source == zolm::SETTING && !o.orbext && !o.caller)
            {
              n.origin.settings = true;
              if (p.detail == zolm::NS_HOSTNAME)
                n.origin.host_line = p.line;
              else if (p.detail == zolm::NS_PORT || p.detail == zolm::NS_SSL_PORT)
                n.origin.port_line = p.line;
            }
        if (n.origin.settings)
          n.origin.line = n.origin.host_line ? n.origin.host_line : n.origin.port_line;
        return;
      }
  }

  void read_vector (Deployment &d)
  {
    for (auto const &element : d.library.vector)
      d.environment.read_names_in (element);
    read_arguments (d);
    read_services (d);
    read_endpoints_of (d);
    read_naming (d);
  }
}

Deployment
Deployment::read (const LibraryCall &call, const Server &server)
{
  Deployment d;
  d.call = call;
  d.server = server;
  d.environment = ServerEnvironment::read ();
  bool const standard_input = call.cfg_file && std::string (call.cfg_file) == "-";
  // -c FILE is the administrator's path, read from here.
  if (call.cfg_file)
    d.settings = SettingsFile::read (standard_input ? std::string ("-")
                                                    : settings_path (call.cfg_file),
                                  true);
  {
    // The library opens what the server opens, from the server's directory.
    In_Directory const there (server.directory);
    if (!call.cfg_file)
      d.settings = SettingsFile::read (settings_path (call.cfg_file), false);
    // The library loads the bytes read; a file the tool could not read it
    // does not read either.
    if (d.settings.readable)
      {
        LibraryCall same = call;
        same.settings_bytes = &d.settings.bytes;
        same.environment = &d.environment;
        d.library = call_library (same);
      }
  }
  d.environment.read_names_in (d.settings.bytes);
  for (size_t i = 0; i < d.library.vector.size (); ++i)
    d.origins.push_back (origin_of (d.library, d.settings, i));
  read_vector (d);
  return d;
}

Deployment
Deployment::of_vector (const std::vector<std::string> &vector)
{
  Deployment d;
  d.environment = ServerEnvironment::read ();
  d.library.loaded = d.library.made = true;
  d.library.vector = vector;
  d.library.caller_count = vector.size ();
  ElementOrigin o;
  o.file = "the vector";
  d.origins.assign (vector.size (), o);
  read_vector (d);
  return d;
}

std::string
Deployment::where_named (const ServiceFile &file) const
{
  if (file.index >= origins.size ())
    return std::string ();
  ElementOrigin const &o = origins[file.index];
  return o.orbext ? " (named in [ORB] orbext, " + o.file + ":" + std::to_string (o.line) + ")"
         : o.caller ? " (named in the server's own arguments)"
                    : "";
}

Finding
Deployment::about (size_t index, Code code, const std::string &message,
                   const std::string &fix) const
{
  ElementOrigin const o = index < origins.size () ? origins[index] : ElementOrigin ();
  return finding (o.file, o.line, code, message, fix);
}
}
