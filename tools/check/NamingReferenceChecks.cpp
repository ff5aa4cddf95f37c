#include "check/NamingReferenceChecks.h"

#include "check/Rules.h"

namespace tao_args
{

namespace
{
  // The library's own service configuration, as the model read it.
  const ServiceFile *library_file (const Deployment &d)
  {
    for (auto const &s : d.service_files)
      if (s.kind == ServiceFile::file && s.config.path == d.library.command.svc_path)
        return &s;
    return 0;
  }

  Finding at_reference (const Deployment &d, Code code, const std::string &message,
                        const std::string &fix)
  {
    NamingOrigin const &o = d.naming.origin;
    return finding (o.file, o.line, code, message, fix);
  }

  // A fully secure ORB calls over SSLIOP only: an iiop address of its
  // Naming Service fails every call (INV_POLICY).
  bool protection (const Deployment &d, std::vector<Finding> &found)
  {
    if (!d.protected_calls || !d.naming.has_protocol ("iiop"))
      return false;
    zolm::Decisions const &decided = d.library.command.decided;
    const ServiceFile *mine = library_file (d);
    if (decided.secure && decided.half == zolm::NO_PROTECTION && mine)
      {
        // The library found the text where the ORB does not take it.
        found.push_back (finding (
          mine->config.path, static_cast<int> (decided.half_reading.line),
          Code::no_protection_misread,
          "the library finds -SSLNoProtection here and names the Naming Service with "
          "corbaloc:iiop (half secure), but the ORB does not take it from here (a comment, or "
          "not the SSLIOP factory's parameters): it requires protected calls, and every call on "
          "the iiop reference fails (INV_POLICY)",
          "remove the text, or give -SSLNoProtection to the SSLIOP factory"));
        return true;
      }
    found.push_back (at_reference (
      d, Code::policy,
      "-ORBInitRef " + quoted ("NameService=" + d.naming.text)
        + " calls the Naming Service over iiop, but the SSLIOP factory requires protected calls "
          "(no -SSLNoProtection): every call on it fails (INV_POLICY)",
      "name it with corbaloc:ssliop (the secure entry, with [NameService] ssl=enable and "
      "sslport), or add -SSLNoProtection to the SSLIOP_Factory line"));
    return true;
  }
}

std::vector<Finding>
check_naming_reference (const Deployment &d, Verdicts &verdicts)
{
  std::vector<Finding> found;
  if (!d.naming.given)
    {
      // Without a vector there is nothing the ORB would look for.
      if (d.library.made)
        found.push_back (finding ("NameService", 0, Code::no_reference,
                                  "the vector gives no -ORBInitRef NameService: the ORB looks "
                                  "for one by multicast, which the tool does not judge",
                                  "give the Naming Service's host and port in the settings"));
      return found;
    }
  if (from_failed_setting (d, verdicts, d.naming.value_index))
    {
      verdicts.fail (Fact::naming_reference);
      return found;
    }
  // SSLIOP missing among the protocols is the protocol rule's.
  if (verdicts.failed (Fact::naming_reference))
    return found;
  if (protection (d, found))
    verdicts.fail (Fact::naming_reference);
  return found;
}
}
