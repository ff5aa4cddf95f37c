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
  // What the static rules failed, or found missing, is theirs to tell, once.
  if (d.naming.given && !verdicts.failed (Fact::naming_reference))
    found.push_back (probe_naming_service (d, verdicts, timeout));
  for (auto &f : probe_endpoints (d, verdicts, timeout, replacing))
    found.push_back (f);
  return found;
}

}
