/*
 * Helpers shared by the check rules: they build common wording and trace a vector element back to
 * its cause. They keep no state; from_failed_setting reads verdicts recorded so far, so a rule
 * must run after those whose failures it wants to see.
 */
#include "check/Rules.h"

#include "ace/OS_NS_strings.h"

#include "host/LocalAddresses.h"

namespace tao_args
{

bool
same_name (const std::string &text, const char *name)
{
  return ACE_OS::strcasecmp (text.c_str (), name) == 0;
}

bool
from_failed_setting (const Deployment &d, const Verdicts &verdicts, size_t index)
{
  if (index >= d.origins.size ())
    return false;
  // One element may be made of several parts, and a single failed setting among them is enough.
  for (auto const &p : d.origins[index].parts)
    if (p.source == zolm::SETTING && verdicts.failed (static_cast<zolm::Setting_Id> (p.detail)))
      return true;
  return false;
}

std::string
where_from (const Deployment &d, size_t index)
{
  if (index >= d.origins.size ())
    return std::string ();
  ElementOrigin const &o = d.origins[index];
  // orbext wins when both flags are set; with neither, the text is empty.
  return o.orbext ? "in [ORB] orbext" : o.caller ? "in the server's own arguments" : "";
}

std::string
not_local_consequence ()
{
  return "the ORB cannot listen there and fails when its POA opens the endpoints (BAD_PARAM "
         "minor 63, \"Cannot assign requested address\")";
}

std::string
not_local_fix ()
{
  std::string mine;
  for (auto const &l : local_addresses ())
    mine += (mine.empty () ? "" : ", ") + l;
  return "listen on an address of this host: " + mine;
}

Finding
not_judged_here (const std::string &file, int line, const std::string &what)
{
  return finding (file, line, Code::relative_path,
                  what + " is a relative path, not found from the tool's directory: not judged "
                         "from here (the server's ORB opens it from its working directory)",
                  "give -C DIR, the server's working directory");
}
}
