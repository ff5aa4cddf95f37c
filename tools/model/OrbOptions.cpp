/*
 * Keeps the table of ORB options and answers questions about single elements of an argument vector
 * from it. match_orb_option and joined_whole_option scan the same table but split it by the whole
 * flag: the first takes a whole-word option only when nothing is joined to it, the second only
 * when something is. Both return pointers into the table. orb_reads_after_missing_value uses a
 * list of its own, where the position of a name matters, so an option that takes a value may need
 * a place in both.
 */
#include "model/OrbOptions.h"

#include "ace/OS_NS_string.h"
#include "ace/OS_NS_strings.h"

namespace tao_args
{

// The table is built on the first call and never changes afterwards, so the references and the
// OrbOptionSpec pointers taken from it stay valid while the program runs. An entry without a third
// field has whole false and is matched by its beginning.
const std::vector<OrbOptionSpec> &
orb_options ()
{
  // Measured against TAO 2.2.2: any other element beginning with -ORB,
  // in any letter case, makes ORB_init fail (BAD_PARAM minor 11), and so
  // does an option of the first kind followed by another -ORB option.
  // The service configurator's -ORBSvcConf, -ORBSvcConfDirective,
  // -ORBDebug, -ORBDaemon, -ORBSkipServiceConfigOpen and
  // -ORBIgnoreDefaultSvcConfFile match whole words only ("-ORBSvcConfX",
  // "-ORBSvcConf/x.conf": BAD_PARAM minor 11); -ORBDebugLevel and
  // -ORBServiceConfigLoggerKey, as the ORB's own, by their beginning.
  static const std::vector<OrbOptionSpec> table = {
    { "-ORBAMICollocation", OrbValue::required },
    { "-ORBAcceptErrorDelay", OrbValue::required },
    { "-ORBAllowZIOPNoServerPolicies", OrbValue::required },
    { "-ORBCDRTradeoff", OrbValue::required },
    { "-ORBCollocation", OrbValue::required },
    { "-ORBCollocationStrategy", OrbValue::required },
    { "-ORBDaemon", OrbValue::none, true },
    { "-ORBDebug", OrbValue::none, true },
    { "-ORBDebugLevel", OrbValue::required },
    { "-ORBDefaultInitRef", OrbValue::required },
    { "-ORBDisableRTCollocation", OrbValue::required },
    { "-ORBDontRoute", OrbValue::required },
    { "-ORBDottedDecimalAddresses", OrbValue::required },
    { "-ORBDynamicThreadPoolName", OrbValue::required },
    { "-ORBEndpoint", OrbValue::required },
    { "-ORBEnforcePreferredInterface", OrbValue::required },
    { "-ORBEnforcePreferredInterfaces", OrbValue::required },
    { "-ORBFTSendFullGroupTC", OrbValue::required },
    { "-ORBForwardDelay", OrbValue::required },
    { "-ORBForwardInvocationOnObjectNotExist", OrbValue::required },
    { "-ORBForwardOnCommFailureLimit", OrbValue::required },
    { "-ORBForwardOnInvObjrefLimit", OrbValue::required },
    { "-ORBForwardOnObjectNotExistLimit", OrbValue::required },
    { "-ORBForwardOnReplyClosedLimit", OrbValue::required },
    { "-ORBForwardOnTransientLimit", OrbValue::required },
    { "-ORBForwardOnceOnCommFailure", OrbValue::required },
    { "-ORBForwardOnceOnInvObjref", OrbValue::required },
    { "-ORBForwardOnceOnObjectNotExist", OrbValue::required },
    { "-ORBForwardOnceOnTransient", OrbValue::required },
    { "-ORBGestalt", OrbValue::optional },
    { "-ORBHandleLoggingStrategyEvents", OrbValue::required },
    { "-ORBIMREndpointsInIOR", OrbValue::required },
    { "-ORBIPHopLimit", OrbValue::required },
    { "-ORBIPMulticastLoop", OrbValue::required },
    { "-ORBIgnoreDefaultSvcConfFile", OrbValue::none, true },
    { "-ORBImplRepoServicePort", OrbValue::required },
    { "-ORBInitRef", OrbValue::required },
    { "-ORBKeepalive", OrbValue::required },
    { "-ORBLaneEndpoint", OrbValue::required },
    { "-ORBLaneListenEndpoints", OrbValue::required },
    { "-ORBLingerTimeout", OrbValue::required },
    { "-ORBListenEndpoints", OrbValue::required },
    { "-ORBLogFile", OrbValue::required },
    { "-ORBMaxMessageSize", OrbValue::required },
    { "-ORBMulticastDiscoveryEndpoint", OrbValue::required },
    { "-ORBNameServicePort", OrbValue::required },
    { "-ORBNegotiateCodesets", OrbValue::required },
    { "-ORBNoProprietaryActivation", OrbValue::required },
    { "-ORBNoServerSideNameLookups", OrbValue::required },
    { "-ORBNodelay", OrbValue::required },
    { "-ORBObjRefStyle", OrbValue::required },
    { "-ORBParallelConnectDelay", OrbValue::required },
    { "-ORBPreferredInterface", OrbValue::required },
    { "-ORBPreferredInterfaces", OrbValue::required },
    { "-ORBRcvSock", OrbValue::required },
    { "-ORBResources", OrbValue::required },
    { "-ORBServerId", OrbValue::required },
    { "-ORBServiceConfigLoggerKey", OrbValue::required },
    { "-ORBSingleReadOptimization", OrbValue::required },
    { "-ORBSkipServiceConfigOpen", OrbValue::none, true },
    { "-ORBSndSock", OrbValue::required },
    { "-ORBStdProfileComponents", OrbValue::required },
    { "-ORBSvcConf", OrbValue::required, true },
    { "-ORBSvcConfDirective", OrbValue::required, true },
    { "-ORBTradingServicePort", OrbValue::required },
    { "-ORBUseIMR", OrbValue::required },
    { "-ORBUseLocalMemoryPool", OrbValue::required },
    { "-ORBUseParallelConnects", OrbValue::required },
    { "-ORBUseSharedProfile", OrbValue::required },
    { "-ORBVerboseLogging", OrbValue::required },
    { "-ORBid", OrbValue::optional },
  };
  return table;
}

const OrbOptionSpec *
match_orb_option (const std::string &element)
{
  // Several names can begin one element, so the scan goes through the whole table and keeps the
  // longest; the order of the entries does not matter. "-ORBCollocationStrategy" begins with both
  // -ORBCollocation and its own name, and the longer one wins. For "-ORBDebugLevel5" the flag
  // -ORBDebug drops out because the sizes differ, and -ORBDebugLevel is found with "5" joined to
  // it.
  const OrbOptionSpec *best = 0;
  for (auto const &o : orb_options ())
    if (ACE_OS::strncasecmp (element.c_str (), o.name, ACE_OS::strlen (o.name)) == 0
        && (!o.whole || element.size () == ACE_OS::strlen (o.name))
        && (!best || ACE_OS::strlen (o.name) > ACE_OS::strlen (best->name)))
      best = &o;
  return best;
}

// A result here does not by itself mean a wrong element, since the options matched by their
// beginning are not looked at: "-ORBDebugLevel" gives -ORBDebug, and "-ORBSvcConfDirective" gives
// -ORBSvcConf. Text is wrongly joined to a flag or word only where match_orb_option finds nothing
// for the same element.
const OrbOptionSpec *
joined_whole_option (const std::string &element)
{
  // The longest name wins here too: "-ORBSvcConfDirectiveX" begins with -ORBSvcConf and
  // -ORBSvcConfDirective, and the second is returned.
  const OrbOptionSpec *best = 0;
  for (auto const &o : orb_options ())
    if (o.whole && element.size () > ACE_OS::strlen (o.name)
        && ACE_OS::strncasecmp (element.c_str (), o.name, ACE_OS::strlen (o.name)) == 0
        && (!best || ACE_OS::strlen (o.name) > ACE_OS::strlen (best->name)))
      best = &o;
  return best;
}

std::vector<std::string>
orb_option_names ()
{
  // Taken from the table on each call, so an option added there is offered as a near name with no
  // second list to keep up.
  std::vector<std::string> out;
  for (auto const &o : orb_options ())
    out.push_back (o.name);
  return out;
}

// Works by comparing places in the list below. Both arguments have to be bare option names: the
// comparison ignores letter case but takes the whole word, so "-ORBNodelay1" has no place and the
// answer is false.
bool
orb_reads_after_missing_value (const std::string &missing, const std::string &next)
{
  // The options that take a value in the order ORB_init tries them. The
  // first two and the last are read again elsewhere: the ORB takes them
  // after any option, but the first two not after -ORBNegotiateCodesets.
  static const char *const order[] = {
    "-ORBServiceConfigLoggerKey", "-ORBDebugLevel", "-ORBDottedDecimalAddresses",
    "-ORBNoServerSideNameLookups", "-ORBNameServicePort", "-ORBMulticastDiscoveryEndpoint",
    "-ORBNodelay", "-ORBKeepalive", "-ORBDontRoute", "-ORBIPHopLimit", "-ORBIPMulticastLoop",
    "-ORBTradingServicePort", "-ORBImplRepoServicePort", "-ORBRcvSock", "-ORBSndSock",
    "-ORBObjRefStyle", "-ORBCollocationStrategy", "-ORBCollocation", "-ORBPreferredInterfaces",
    "-ORBPreferredInterface", "-ORBEnforcePreferredInterfaces", "-ORBEnforcePreferredInterface",
    "-ORBCDRTradeoff", "-ORBInitRef", "-ORBDefaultInitRef", "-ORBStdProfileComponents",
    "-ORBAMICollocation", "-ORBResources", "-ORBLogFile", "-ORBVerboseLogging",
    "-ORBHandleLoggingStrategyEvents", "-ORBUseIMR", "-ORBIMREndpointsInIOR", "-ORBServerId",
    "-ORBLingerTimeout", "-ORBAcceptErrorDelay", "-ORBEndpoint", "-ORBListenEndpoints",
    "-ORBNoProprietaryActivation", "-ORBUseSharedProfile", "-ORBNegotiateCodesets",
    "-ORBUseParallelConnects", "-ORBParallelConnectDelay", "-ORBSingleReadOptimization",
    "-ORBDisableRTCollocation", "-ORBUseLocalMemoryPool", "-ORBMaxMessageSize",
    "-ORBFTSendFullGroupTC", "-ORBForwardInvocationOnObjectNotExist",
    "-ORBForwardOnTransientLimit", "-ORBForwardOnCommFailureLimit",
    "-ORBForwardOnObjectNotExistLimit", "-ORBForwardOnInvObjrefLimit",
    "-ORBForwardOnReplyClosedLimit", "-ORBForwardDelay", "-ORBForwardOnceOnObjectNotExist",
    "-ORBForwardOnceOnCommFailure", "-ORBForwardOnceOnTransient", "-ORBForwardOnceOnInvObjref",
    "-ORBAllowZIOPNoServerPolicies", "-ORBDynamicThreadPoolName"
  };
  // Gives the index in order, or -1 for a name that is not there, such as -ORBSvcConf,
  // -ORBLaneEndpoint or a flag. The index is the meaning of the list, so moving an entry changes
  // the answers.
  auto const place = [] (const std::string &name) -> int {
    for (size_t i = 0; i < sizeof order / sizeof *order; ++i)
      if (ACE_OS::strcasecmp (order[i], name.c_str ()) == 0)
        return static_cast<int> (i);
    return -1;
  };
  int const from = place (missing), to = place (next);
  // Pairs outside the list give false, and so does an option that follows itself.
  if (from < 0 || to < 0 || from == to)
    return false;
  int const last = static_cast<int> (sizeof order / sizeof *order) - 1;
  // The numbers 2 here stand for the first two entries, -ORBServiceConfigLoggerKey and
  // -ORBDebugLevel, which therefore have to stay in front. After -ORBNodelay, -ORBDebugLevel is
  // still read although its place is earlier; after -ORBNegotiateCodesets it is not, and the
  // comparison below gives false.
  if (to == last
      || (to < 2 && from >= 2 && ACE_OS::strcasecmp (missing.c_str (), "-ORBNegotiateCodesets") != 0))
    return true;
  // -ORBKeepalive comes right after -ORBNodelay in the list, so it is read when -ORBNodelay lacks
  // its value, but not the other way round.
  return to > from;
}
}
