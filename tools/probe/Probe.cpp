#include "probe/Probe.h"

#include <algorithm>

#include "ace/Signal.h"

#include "probe/EndpointProbe.h"
#include "probe/NamingProbe.h"

namespace tao_args
{

std::vector<Finding>
probe_deployment (const Deployment &d, const std::vector<bool> &failed,
                  const std::vector<Finding> &judged, const ACE_Time_Value &timeout,
                  long replacing)
{
#if !defined (ACE_WIN32)
  // A peer that closes while the request is sent must not end the tool.
  ACE_Sig_Action no_sigpipe (reinterpret_cast<ACE_SignalHandler> (SIG_IGN));
  no_sigpipe.register_action (SIGPIPE, 0);
#endif
  std::vector<Finding> found;
  std::string const reference = d.naming_reference ();
  if (!reference.empty ())
    {
      // What the reference and the files decide, the static rules have
      // said already: not again as the Naming Service's.
      Finding const naming = probe_naming_service (reference, d, timeout);
      if (naming.ok () || std::none_of (judged.begin (), judged.end (), [&] (const Finding &f) {
            return f.error () && f.code == naming.code;
          }))
        found.push_back (naming);
    }
  else
    found.push_back (finding ("NameService", 0, Code::no_reference,
                              "the vector gives no -ORBInitRef NameService: the ORB looks for "
                              "one by multicast, which the probe does not judge",
                              "give the Naming Service's host and port in the settings"));
  for (auto &f : probe_endpoints (d, failed, timeout, replacing))
    found.push_back (f);
  return found;
}

}
