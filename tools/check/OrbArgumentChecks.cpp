/*
 * Turns the vector's parsed -ORB options into findings on unknown names, missing values and
 * malformed or repeated initial references. One checker is built per call; it goes through the
 * options, then the references, and returns the findings in the order it met them. The verdicts
 * are shared with the caller and work both ways: they decide which arguments are skipped, and a
 * finding of error severity marks its argument failed in them. Failures of the settings must
 * therefore be recorded before the call.
 */
#include "check/OrbArgumentChecks.h"

#include <map>

#include "check/Rules.h"
#include "text/NearestName.h"

namespace tao_args
{

namespace
{
  class Checker
  {
  public:
    Checker (const Deployment &d, Verdicts &verdicts) : d_ (d), verdicts_ (verdicts) {}

    std::vector<Finding> run ()
    {
      options ();
      references ();
      return found_;
    }

  private:
    // The two positions are not interchangeable: argument counts in d_.arguments and is what the
    // verdict is kept under, while index counts in the vector and places the finding. A finding
    // below error severity leaves the verdicts as they were.
    void add (size_t argument, size_t index, Code code, const std::string &message,
              const std::string &fix)
    {
      found_.push_back (d_.about (index, code, message, fix));
      if (severity_of (code) == Severity::error)
        verdicts_.fail (Fact::argument, argument);
    }

    // The option and its value have separate vector positions, so a failed origin of either one is
    // enough to skip the argument.
    bool judged (const OrbArgument &a) const
    {
      return !from_failed_setting (d_, verdicts_, a.index)
             && !from_failed_setting (d_, verdicts_, a.value_index);
    }

    void options ()
    {
      static std::vector<std::string> const names = orb_option_names ();
      std::vector<std::string> const &v = d_.library.vector;
      for (size_t i = 0; i < d_.arguments.size (); ++i)
        {
          OrbArgument const &a = d_.arguments[i];
          if (!judged (a))
            continue;
          std::string const shown = quoted (a.written);
          if (!a.known)
            {
              // Tried before the nearest name, because here the intended option is known exactly.
              // If it is -ORBSvcConf, 11 characters long, the word -ORBSvcConfmy.conf leaves
              // my.conf as the joined part.
              if (const OrbOptionSpec *whole = joined_whole_option (a.written))
                {
                  std::string const name = whole->name;
                  add (i, a.index, Code::unknown_option,
                       shown + " is " + name + " with " + quoted (a.written.substr (name.size ()))
                         + " joined to it: the service configurator takes " + name
                         + " only as a word of its own, and ORB_init fails (BAD_PARAM minor "
                           "11, unknown \"-ORB\" option)",
                       "did you mean " + name + "? write it alone"
                         + (whole->value == OrbValue::none ? std::string ()
                                                           : ", its value as the next word"));
                  continue;
                }
              std::string const guess = meant (a.written, names);
              add (i, a.index, Code::unknown_option,
                   shown + " is not an option of the ORB: ORB_init fails (BAD_PARAM minor 11, "
                           "unknown \"-ORB\" option)",
                   guess.empty () ? "correct or remove it " + where_from (d_, a.index)
                                  : "did you mean " + guess + "?");
              continue;
            }
          if (!a.value_missing)
            continue;
          std::string const name = a.known->name;
          std::string const after =
            a.index + 1 < v.size () ? "the next element is " + quoted (v[a.index + 1])
                                    : "the vector ends after it";
          // The order goes from special to general: the two service configurator options fail in
          // ways of their own, so they must be caught before the general rule for required values.
          // What next_option finds after the option can turn the failure into an ignored option.
          // An option whose value is not required gets no finding here.
          if (name == "-ORBSvcConf")
            add (i, a.index, Code::missing_value,
                 name + " has no file name (" + after
                   + "): ORB_init gives no ORB (\"unable to open file <(null)>\")",
                 "give the service configuration's path after it, or remove it");
          else if (name == "-ORBSvcConfDirective")
            add (i, a.index, Code::missing_value,
                 name + " has no directive (" + after
                   + "): the ORB's service configurator crashes the server (SIGSEGV)",
                 "give the directive after it, in quotes, or remove it");
          else if (a.known->value == OrbValue::required && a.before_orb_option && !a.service
                   && !orb_reads_after_missing_value (name, next_option (a.index + 1)))
            add (i, a.index, Code::missing_value,
                 name + " takes a value, but " + after + ": ORB_init fails (BAD_PARAM minor 11)",
                 "give " + name + " its value, or remove it");
          else if (a.known->value == OrbValue::required)
            add (i, a.index, Code::ignored_option,
                 name + " takes a value, but " + after + ": the ORB ignores the option",
                 "give " + name + " its value, or remove it");
        }
    }

    // The option element @a index names, or empty.
    std::string next_option (size_t index) const
    {
      // An index equal to the vector's size is accepted and gives the empty string, so the caller
      // can pass the position after the last element.
      std::vector<std::string> const &v = d_.library.vector;
      const OrbOptionSpec *next = index < v.size () ? match_orb_option (v[index]) : 0;
      return next ? next->name : std::string ();
    }

    // A name given twice: ORB_init rejects the second; and a value
    // without its '='.
    void references ()
    {
      // Holds the names met so far. A reference skipped as not judged, or one without '=', is not
      // entered, so a later one of the same name does not count as its duplicate.
      std::map<std::string, size_t> seen;
      for (size_t i : d_.init_refs)
        {
          OrbArgument const &a = d_.arguments[i];
          if (!judged (a))
            continue;
          if (a.value.find ('=') == std::string::npos)
            {
              add (i, a.value_index, Code::bad_initref,
                   "-ORBInitRef " + quoted (a.value)
                     + " has no '=': ORB_init fails (\"Invalid ORBInitRef argument\", format "
                       "is ObjectID=IOR)",
                   "write -ORBInitRef NAME=REFERENCE");
              continue;
            }
          // The name ends at the first '=', so further ones stay in the reference. Two entries
          // with the same name and different references are still duplicates.
          std::string const name = a.value.substr (0, a.value.find ('='));
          if (seen.emplace (name, a.index).second)
            continue;
          add (i, a.value_index, Code::duplicate_initref,
               "-ORBInitRef " + quoted (name) + " is given twice (the second: " + quoted (a.value)
                 + "): ORB_init fails (\"Duplicate -ORBInitRef argument\")",
               d_.origins[a.index].orbext
                 ? "remove it from [ORB] orbext: the library gives the settings' own first"
                 : "remove the second");
          // Every call of the server fails before it reaches the network.
          if (name == "NameService")
            verdicts_.fail (Fact::naming_reference);
        }
    }

    const Deployment &d_;
    Verdicts &verdicts_;
    std::vector<Finding> found_;
  };
}

std::vector<Finding>
check_orb_arguments (const Deployment &d, Verdicts &verdicts)
{
  return Checker (d, verdicts).run ();
}
}
