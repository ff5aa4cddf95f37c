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
};

/// Every option, in no particular order.
const std::vector<OrbOptionSpec> &orb_options ();

/// The option @a element names as ORB_init matches it: the longest name
/// that begins @a element in any letter case ("-ORBNodelay1" is -ORBNodelay
/// with the value "1"); null for none.
const OrbOptionSpec *match_orb_option (const std::string &element);

/// The names, for the nearest one to a mistyped option.
std::vector<std::string> orb_option_names ();

}

#endif
