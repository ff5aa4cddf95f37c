#include "probe/Probe.h"

#include "ace/Signal.h"

#include "probe/EndpointProbe.h"
#include "probe/NamingProbe.h"

namespace tao_args
{

std::vector<Finding>
probe_deployment (const Deployment &d, const Verdicts &verdicts, const ACE_Time_Value &timeout,
                  long replacing)
{
#if !defined (ACE_WIN32)
  // A peer that closes while the request is sent must not end the tool.
  ACE_Sig_Action no_sigpipe (reinterpret_cast<ACE_SignalHandler> (SIG_IGN));
  no_sigpipe.register_action (SIGPIPE, 0);
#endif
  std::vector<Finding> found;
  // What the static rules failed is theirs to tell, once.
  if (!d.naming.given)
    found.push_back (finding ("NameService", 0, Code::no_reference,
                              "the vector gives no -ORBInitRef NameService: the ORB looks for "
                              "one by multicast, which the probe does not judge",
                              "give the Naming Service's host and port in the settings"));
  else if (!verdicts.failed (Fact::naming_reference))
    found.push_back (probe_naming_service (d, verdicts, timeout));
  for (auto &f : probe_endpoints (d, verdicts, timeout, replacing))
    found.push_back (f);
  return found;
}

}
