#include "Probe.h"

#include "ace/Signal.h"

#include "EndpointProbe.h"
#include "JsonText.h"
#include "NamingProbe.h"
#include "OrbStart.h"
#include "PrintableText.h"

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
run_probes (const std::vector<std::string> &vector, const ACE_Time_Value &timeout, bool json,
            std::ostream &out)
{
#if !defined (ACE_WIN32)
  // A peer that closes while the request is sent must not end the tool.
  ACE_Sig_Action no_sigpipe (reinterpret_cast<ACE_SignalHandler> (SIG_IGN));
  no_sigpipe.register_action (SIGPIPE, 0);
#endif
  OrbStart const orb = read_orb_start (vector);
  std::vector<Finding> found = orb.failures;
  // The ORB resolves the first; a second is among the failures.
  if (!orb.naming_refs.empty ())
    found.push_back (probe_naming_service (orb.naming_refs.front (), orb, timeout));
  else
    {
      Finding none;
      none.file = "NameService";
      none.severity = Severity::warning;
      none.code = "no-reference";
      none.message = "the vector gives no -ORBInitRef NameService: the ORB looks for one by "
                  "multicast, which the probe does not judge";
      found.push_back (none);
    }
  for (auto &f : probe_endpoints (orb.endpoints, orb, timeout))
    found.push_back (f);

  bool all_ok = true;
  if (json)
    out << "[";
  for (size_t i = 0; i < found.size (); ++i)
    {
      Finding const &f = found[i];
      all_ok = all_ok && !f.error ();
      // Subjects and findings hold text from files and peers.
      std::string const subject = printable (f.file), text = printable (f.message);
      if (!json)
        {
          out << subject << ": " << text << '\n';
          continue;
        }
      out << (i ? ",\n " : "\n ") << "{\"probe\": " << json_string (subject)
          << ", \"ok\": " << (f.ok () ? "true" : "false") << ", \"result\": "
          << json_string (f.code) << ", \"address\": " << json_string (printable (f.address))
          << ", \"port\": " << f.port << ", \"finding\": " << json_string (text) << "}";
    }
  if (json)
    out << (found.empty () ? "]\n" : "\n]\n");
  return all_ok ? 0 : 1;
}
