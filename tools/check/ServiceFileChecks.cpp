/*
 * Judges the service configurations a vector names and gathers the findings in one list. run()
 * first takes each entry alone, with directive() for a command line directive and opens() for a
 * file path, then factories() and services() compare directives across entries. The verdicts are
 * only read here: directive(), opens() and services() pass over an entry that comes from a setting
 * another rule has failed. Findings that something is not loaded wait on d_.services_read_whole,
 * because a name can be called absent only when the configurations were read to their end.
 */
#include "check/ServiceFileChecks.h"

#include <algorithm>
#include <cerrno>

#include "ace/OS_NS_string.h"

#include "check/Rules.h"
#include "host/InputFile.h"

namespace tao_args
{

namespace
{
  // The name must match an element of d.services exactly, case included.
  bool loads (const Deployment &d, const std::string &service)
  {
    return std::find (d.services.begin (), d.services.end (), service) != d.services.end ();
  }

  // Keeps references to the deployment and the verdicts, so both must outlive it;
  // check_service_files() uses it as a temporary within one expression. found_ is not cleared, so
  // a second run() on one object would give the first one's findings again.
  class Checker
  {
  public:
    Checker (const Deployment &d, const Verdicts &verdicts) : d_ (d), verdicts_ (verdicts) {}

    std::vector<Finding> run ()
    {
      // The paths already judged: two -ORBSvcConf options with the same path text lead to one call
      // of opens(). Directives are not filtered this way, since each is a vector element of its
      // own.
      std::vector<std::string> seen;
      for (auto const &s : d_.service_files)
        if (s.kind == ServiceFile::directive)
          directive (s);
        else if (std::find (seen.begin (), seen.end (), s.config.path) == seen.end ())
          {
            seen.push_back (s.config.path);
            opens (s);
          }
      // Both look across the entries, so they run once, after the loop. The findings thus come out
      // entry by entry first, then the factories, then remove, suspend and resume.
      factories ();
      services ();
      return found_;
    }

  private:
    void add (const std::string &file, int line, Code code, const std::string &message,
              const std::string &fix)
    {
      found_.push_back (finding (file, line, code, message, fix));
    }

    // A directive the service configurator cannot read is skipped, as a
    // file's is: placed at the setting that wrote it.
    void directive (const ServiceFile &s)
    {
      // The failed setting has its own finding; one here would report the same mistake a second
      // time.
      if (from_failed_setting (d_, verdicts_, s.index))
        return;
      // Each problem keeps its code, message and fix. Only its place changes, to the vector
      // element s.index, and the directive's text goes in front of the message.
      for (auto const &f : s.config.problems)
        found_.push_back (d_.about (s.index, f.code,
                                    "-ORBSvcConfDirective " + quoted (d_.library.vector[s.index])
                                      + ": " + f.message,
                                    f.fix));
    }

    // Whether the ORB opens the file, judged once a path and placed at the
    // file itself, with where the vector names it.
    void opens (const ServiceFile &s)
    {
      ServiceConfig const &c = s.config;
      if (from_failed_setting (d_, verdicts_, s.index))
        return;
      std::string const named = "the service configuration" + d_.where_named (s);
      // Whether the library chose this path itself. That matters twice: a failed ZOLM_CONFIG_PATH
      // already explains such a file, and the advice for a missing one names -s instead of the
      // path.
      bool const library = c.path == d_.library.command.svc_path;
      // Below a ZOLM_CONFIG_PATH that names no directory: the variable's finding.
      if (library && verdicts_.failed (Fact::variable, zolm::CONFIG_PATH))
        return;
      // TAO substitutes the -ORBSvcConf value itself, twice, whatever the
      // splitter did: the ORB opens another file, or none.
      std::string const opened = d_.environment.substituted (d_.environment.substituted (c.path));
      // With X=prod set, a path /etc/$X.conf becomes /etc/prod.conf: the two differ, the finding
      // is given, and the state of the file under the unreplaced name is not looked at. A path the
      // substitution leaves alone goes on to the tests below.
      if (opened != c.path)
        return add (c.path, 0, Code::svc_conf_substituted,
                    "the service configuration's path holds a $NAME of a variable set here: the "
                    "ORB replaces it with the variable's value and opens "
                      + quoted (opened) + " instead, or gives no ORB when that is missing",
                    "keep $NAME out of ZOLM_CONFIG_PATH, the service configuration name and "
                    "-ORBSvcConf values, or unset the variable in the server's environment");
      // The cases from here on are tried in order and each ends the method, so a path gets at most
      // one finding and the last add() is left with what no test before it explained.
      if (c.readable)
        {
          // Read here; the server's own user may still be refused.
          Access_Answer const a = d_.server.user.may_read (d_.server.opened (c.path));
          // not_judged is no refusal: when the server user's access cannot be worked out, nothing
          // is reported.
          if (!a.allowed && a.basis != Access_Basis::not_judged)
            add (c.path, 0, Code::unreadable,
                 named + " cannot be read by " + d_.server.user_words ()
                   + ": the server's ORB, run as it, fails to initialise (" + printable (a.why)
                   + ")",
                 "let the server's user read it (chmod o+r, or chgrp to its group)");
          return;
        }
      if (c.too_large)
        return add (c.path, 0, Code::too_large,
                    named + " is larger than " + size_text (text_file_limit)
                      + ", more than such a file holds: not read",
                    "name the right file");
      std::string const no_orb =
        ": ORB_init gives no ORB (\"unable to open file ..., referenced by -ORBSvcConf\")";
      // A path under a directory that is not known here can be called neither present nor missing.
      // This test has to stand before the next one, which has the same condition without the
      // directory and would report the file as missing.
      if (c.kind == File_Kind::MISSING && c.open_error == ENOENT
          && d_.server.unknown_directory_for (c.path))
        return found_.push_back (not_judged_here (c.path, 0, named));
      // Only ENOENT counts as absent; MISSING with another error number falls through to the last
      // case. A relative path with a known server directory gets the message that names the
      // directory, since that is where the ORB looks.
      if (c.kind == File_Kind::MISSING && c.open_error == ENOENT)
        return add (c.path, 0, Code::missing_file,
                    d_.server.directory.empty () || is_absolute_path (c.path)
                      ? named + " does not exist: the ORB fails to initialise"
                      : named + " is not found in the server's directory "
                          + quoted (d_.server.directory) + no_orb,
                    library ? "create it, or name another with -s"
                            : "put the file there, or correct the path");
      // The second half catches a directory that showed itself only when it was opened.
      if (c.kind == File_Kind::DIRECTORY || c.open_error == EISDIR)
        return add (c.path, 0, Code::not_a_file,
                    named + " is a directory: the ORB's service configurator ends the whole "
                            "server (exit status 2, \"input in scanner failed\")",
                    "name a file");
      // A pipe or a device, for instance. MISSING is let through because its error number says
      // more than its kind.
      if (c.kind != File_Kind::REGULAR && c.kind != File_Kind::MISSING)
        return add (c.path, 0, Code::not_a_file,
                    named + " is " + kind_name (c.kind)
                      + ", not a regular file: not read; the ORB's service configurator fails on "
                        "it, or waits at its start for a writer",
                    "name a regular file");
      // Left are a regular file that could not be read and a path whose lookup failed for another
      // reason than ENOENT. The message carries the system's text for the error, since the kind
      // alone would not explain it.
      add (c.path, 0, c.open_error == ENOENT ? Code::missing_file : Code::unreadable,
           named + " cannot be read by " + d_.server.user_words ()
             + ": the server's ORB, run as it, fails to initialise (" + ACE_OS::strerror (c.open_error)
             + "; \"unable to open file ..., referenced by -ORBSvcConf\")",
           "let the server's user read it (chmod o+r, or chgrp to its group), or correct the "
           "path");
    }

    // Treats the directives of all entries as one set, because one ORB loads them all. A doubled
    // SSLIOP_Factory is reported even when a reader stopped early, as two loads already seen are
    // enough; a factory that nothing loads is reported only after a whole reading.
    void factories ()
    {
      // SSLIOP's ORB initializer registers under one name: a second load
      // of the factory makes ORB_init fail.
      std::vector<const ServiceFile *> ssliop;
      // One element for each dynamic directive, not for each file: two such lines in one file give
      // two elements with the same path. A static directive is not counted. The pointers stay good
      // because d_.service_files does not change during the run.
      for (auto const &s : d_.service_files)
        for (auto const &dir : s.config.directives)
          if (dir.name == "SSLIOP_Factory" && dir.kind == "dynamic")
            ssliop.push_back (&s);
      // One finding however many loads there are, placed at the second and naming the first.
      if (ssliop.size () > 1)
        add (ssliop[1]->config.path, 0, Code::ssliop_loaded_twice,
             "loads SSLIOP_Factory again, after " + quoted (ssliop[0]->config.path)
               + ": ORB_init fails (PortableInterceptor::ORBInitInfo::InvalidName)",
             "load the SSLIOP factory in one service configuration, named once");
      // The directive loading it may stand where the reader stopped.
      if (!d_.services_read_whole)
        return;
      for (auto const &s : d_.service_files)
        for (auto const &dir : s.config.directives)
          if (dir.name == "Resource_Factory")
            for (size_t i = 0; i + 1 < dir.parameters.size (); ++i)
              if (same_name (dir.parameters[i], "-ORBProtocolFactory"))
                {
                  // The loop's bound, i + 1 < size, guarantees this element, so an option that
                  // stands last without a value is passed over. For the parameters
                  // -ORBProtocolFactory SSLIOP_Factory the size is 2, i is 0 and the name is
                  // parameters[1].
                  std::string const &name = dir.parameters[i + 1];
                  // IIOP_Factory needs no directive: it is among the services TAO registers
                  // itself, listed in services().
                  if (name != "IIOP_Factory" && !loads (d_, name))
                    add (s.config.path, static_cast<int> (dir.line), Code::factory_not_loaded,
                         "-ORBProtocolFactory " + quoted (name)
                           + ", but no dynamic or static directive loads it: ORB_init fails "
                             "(\"Unable to load protocol\")",
                         "add its dynamic directive, or remove the name");
                }
    }

    // What remove, suspend and resume find, directive after directive in
    // the order the ORB reads them (measured with TAO 2.2.2).
    void services ()
    {
      // The services TAO registers itself before it reads a directive.
      static const char *const own[] = {
        "AnyTypeCode_Adapter", "BiDirGIOP_Loader", "CORBALOC_Parser", "CORBANAME_Parser",
        "CSD_Framework_Loader", "ClientRequestInterceptor_Adapter_Factory",
        "Client_Strategy_Factory", "CodecFactory_Loader", "Compression_Loader", "DLL_Parser",
        "Default_Collocation_Resolver", "Default_Endpoint_Selector_Factory", "Default_Stub_Factory",
        "Default_Thread_Lane_Resources_Manager_Factory", "DynamicAny_Loader", "Dynamic_Adapter",
        "FILE_Parser", "HTTP_Parser", "IFR_Client_Adapter", "IIOP_Factory",
        "IORInterceptor_Adapter_Factory", "IORManip_Loader", "MCAST_Parser", "Messaging_Loader",
        "Network_Priority_Protocols_Hooks", "PICurrent_Loader", "PI_Server_Loader",
        "PolicyFactory_Loader", "Protocols_Hooks", "RTScheduler_Loader", "RT_ORB_Loader",
        "Resource_Factory", "ServerRequestInterceptor_Adapter_Factory", "Server_Strategy_Factory",
        "TAO_Codeset", "TAO_NVList_Adapter", "TAO_Object_Adapter_Factory", "TAO_POA_Current_Factory",
        "Time_Policy_Manager", "TypeCodeFactory_Adapter", "TypeCodeFactory_Loader",
        "Valuetype_Adapter_Factory", "ZIOP_Loader"
      };
      // Follows the configurator's table of services through the directives: dynamic and static
      // add a name, remove takes it out. Starting from TAO's own services keeps a directive such
      // as suspend Resource_Factory from being reported as naming an unknown service.
      std::vector<std::string> loaded (std::begin (own), std::end (own));
      for (auto const &s : d_.service_files)
        {
          if (from_failed_setting (d_, verdicts_, s.index))
            continue;
          for (auto const &dir : s.config.directives)
            {
              // Valid until the list changes. The push_back below may invalidate it, but that
              // branch goes straight on to the next directive, and the erase at the end is its
              // last use.
              auto const at = std::find (loaded.begin (), loaded.end (), dir.name);
              if (dir.kind == "dynamic" || dir.kind == "static")
                {
                  // A name is kept once, so a single remove takes it out even after two loads.
                  // After dynamic X, dynamic X, remove X, a further remove X finds nothing.
                  if (at == loaded.end ())
                    loaded.push_back (dir.name);
                  continue;
                }
              // Asked for files and command line directives alike, and whether or not the name is
              // still in the list.
              if (dir.kind == "remove")
                core_removed (s, dir);
              // A file's failed directive is counted and the ORB starts;
              // a command line's fails ORB_init. What a reader did not
              // reach may have loaded it.
              if (at == loaded.end () && s.kind == ServiceFile::directive && d_.services_read_whole)
                found_.push_back (d_.about (
                  s.index, Code::service_not_loaded,
                  "-ORBSvcConfDirective " + quoted (d_.library.vector[s.index]) + " "
                    + dir.kind + "s " + quoted (dir.name)
                    + ", which no directive before it loads: the service configurator fails "
                      "the directive, and ORB_init gives no ORB",
                  "load the service first, correct its name, or remove the directive"));
              // Comes last, because the finding above needs to know whether the name was there
              // before this directive. suspend and resume leave the list as it is, since the
              // service stays loaded.
              if (dir.kind == "remove" && at != loaded.end ())
                loaded.erase (at);
            }
        }
    }

    // Reports the removal of one of three factories and returns at once for other names. The
    // client factory is told apart only because its loss ends the server in another way. A command
    // line directive is placed at its vector element, a file's directive at its line.
    void core_removed (const ServiceFile &s, const ServiceDirective &dir)
    {
      bool const client = dir.name == "Client_Strategy_Factory";
      if (!client && dir.name != "Resource_Factory" && dir.name != "Server_Strategy_Factory")
        return;
      std::string const what =
        "removes " + dir.name + ", which the ORB's core needs: "
        + (client ? std::string ("the server crashes in ORB_init (SIGSEGV)")
                  : std::string ("ORB_init fails (INTERNAL, \"ORB Core initialization failed\")"));
      std::string const fix = "remove the directive; configure the factory with a static "
                              "directive instead";
      if (s.kind == ServiceFile::directive)
        found_.push_back (d_.about (s.index, Code::core_service_removed,
                                    "-ORBSvcConfDirective " + quoted (d_.library.vector[s.index])
                                      + " " + what,
                                    fix));
      else
        add (s.config.path, static_cast<int> (dir.line), Code::core_service_removed,
             "this directive " + what, fix);
    }

    const Deployment &d_;
    const Verdicts &verdicts_;
    std::vector<Finding> found_;
  };
}

std::vector<Finding>
check_service_files (const Deployment &d, const Verdicts &verdicts)
{
  return Checker (d, verdicts).run ();
}
}
