#include "probe/Probe.h"

#include <algorithm>

#include "ace/Signal.h"

#include "probe/EndpointProbe.h"
#include "text/JsonText.h"
#include "probe/NamingProbe.h"
#include "check/SettingsCheck.h"
#include "text/PrintableText.h"

namespace tao_args
{

bool
parse_timeout (const std::string &text, ACE_Time_Value &timeout)
{
  // Digits, then at most six after a point: no sign, no exponent.
  size_t const point = text.find ('.');
  std::string const whole = text.substr (0, point);
  std::string const part = point == std::string::npos ? "" : text.substr (point + 1);
  if ((whole.empty () && part.empty ()) || whole.size () > 4 || part.size () > 6
      || (point != std::string::npos && part.empty ()))
    return false;
  for (char c : whole + part)
    if (c < '0' || c > '9')
      return false;
  long const seconds = whole.empty () ? 0 : std::stol (whole);
  long const micro = std::stol ((part + "000000").substr (0, 6));
  if ((seconds == 0 && micro == 0) || seconds > 3600 || (seconds == 3600 && micro > 0))
    return false;
  timeout = ACE_Time_Value (seconds, micro);
  return true;
}

int
run_probes (const Deployment &d, const ACE_Time_Value &timeout, bool json, std::ostream &out,
            std::ostream &err)
{
#if !defined (ACE_WIN32)
  // A peer that closes while the request is sent must not end the tool.
  ACE_Sig_Action no_sigpipe (reinterpret_cast<ACE_SignalHandler> (SIG_IGN));
  no_sigpipe.register_action (SIGPIPE, 0);
#endif
  // The static rules first, the same --check runs: each of their errors
  // fails the probe.
  std::vector<bool> failed;
  std::vector<Finding> found = check_deployment (d, false, &failed);
  std::string const reference = d.naming_reference ();
  if (!reference.empty ())
    {
      // What the reference and the files decide, the static rules have
      // said already: not again as the Naming Service's.
      Finding const naming = probe_naming_service (reference, d, timeout);
      if (naming.ok () || std::none_of (found.begin (), found.end (), [&] (const Finding &f) {
            return f.error () && f.code == naming.code;
          }))
        found.push_back (naming);
    }
  else
    found.push_back (finding ("NameService", 0, Severity::warning, "no-reference",
                              "the vector gives no -ORBInitRef NameService: the ORB looks for "
                              "one by multicast, which the probe does not judge",
                              "give the Naming Service's host and port in the settings"));
  for (auto &f : probe_endpoints (d, failed, timeout))
    found.push_back (f);
  return print_probe_findings (found, json, out, err);
}

int
print_probe_findings (const std::vector<Finding> &found, bool json, std::ostream &out,
                      std::ostream &err)
{
  if (json)
    out << "[";
  for (size_t i = 0; i < found.size (); ++i)
    {
      Finding const &f = found[i];
      if (!json)
        {
          out << finding_line (f) << '\n';
          continue;
        }
      // Subjects and findings hold text from files and peers.
      out << (i ? ",\n " : "\n ") << "{\"probe\": " << json_string (printable (f.file))
          << ", \"line\": " << f.line << ", \"ok\": " << (f.ok () ? "true" : "false")
          << ", \"severity\": \"" << severity_name (f.severity) << "\", \"result\": "
          << json_string (f.code) << ", \"address\": " << json_string (printable (f.address))
          << ", \"port\": " << f.port << ", \"finding\": " << json_string (printable (f.message))
          << ", \"fix\": " << json_string (printable (f.fix)) << "}";
    }
  if (json)
    out << (found.empty () ? "]\n" : "\n]\n");
  out.flush ();
  std::string const counted = summary (found);
  if (!counted.empty ())
    err << counted << '\n';
  return any_error (found) ? 1 : 0;
}
}
