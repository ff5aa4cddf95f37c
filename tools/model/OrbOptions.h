// The options TAO 2.2.2's ORB_init takes, and how it finds their values:
// one table for the model of a deployment, its rules and the nearest name
// a mistyped option is given.
#ifndef ZOLM_ORB_OPTIONS_H
#define ZOLM_ORB_OPTIONS_H

#include <string>
#include <vector>

namespace tao_args
{

/// How an option of the ORB takes its value.
enum class OrbValue
{
  required, ///< the next element; before another -ORB option ORB_init fails
  optional, ///< a value when one follows; without it the option still works
  none      ///< a flag
};

struct OrbOptionSpec
{
  const char *name; ///< "-ORBEndpoint", in the spelling of TAO's documentation
  OrbValue value;
  /// The service configurator's option taken only as a word of its own
  /// (in any letter case): with text joined to it, ORB_init fails.
  bool whole = false;
};

/// Every option, in no particular order.
const std::vector<OrbOptionSpec> &orb_options ();

/// The option @a element names as ORB_init matches it: the longest name
/// that begins @a element in any letter case ("-ORBNodelay1" is -ORBNodelay
/// with the value "1"), a whole-word option only when it is all of
/// @a element; null for none.
const OrbOptionSpec *match_orb_option (const std::string &element);

/// The whole-word option @a element begins with, text joined to it
/// ("-ORBSvcConfX"), or null.
const OrbOptionSpec *joined_whole_option (const std::string &element);

/// The names, for the nearest one to a mistyped option.
std::vector<std::string> orb_option_names ();

/// Whether ORB_init still takes @a next when it follows @a missing, an
/// option left without its value: it reads on from @a missing's place in
/// its list of options, and reaches only those after it (measured with
/// TAO 2.2.2; false where not measured).
bool orb_reads_after_missing_value (const std::string &missing, const std::string &next);

}

#endif
