/*
 * Copies environment variables into a map the first time their names are met and answers lookups
 * and substitutions from that map alone. A name already there, even with an empty value, is not
 * read again, so one value holds for every later use.
 */
#include "model/ServerEnvironment.h"

#include "MisreadLines.h"
#include "OptionLine.h"
#include "ZolmCommonUtils.h"

namespace tao_args
{

namespace
{
  void read_name (ServerEnvironment &e, const std::string &name)
  {
    if (!name.empty () && e.values.find (name) == e.values.end ())
      e.values[name] = ZolmCommonUtils::Zolmgetenv (name.c_str ());
  }
}

ServerEnvironment
ServerEnvironment::read ()
{
  ServerEnvironment e;
  for (const char *name : zolm::variable_names)
    read_name (e, name);
  return e;
}

void
ServerEnvironment::read_names_in (const std::string &text)
{
  for (size_t from = 0; from < text.size ();)
    {
      size_t dollar = 0, end = 0;
      std::string const rest = text.substr (from);
      if (!zolm::first_env_name (rest, dollar, end))
        return;
      read_name (*this, rest.substr (dollar + 1, end - dollar - 1));
      // Resumes just past the '$', not past the name: in "a$DIR" from goes from 0 to 2.
      from += dollar + 1;
    }
}

std::string
ServerEnvironment::value (const std::string &name) const
{
  auto const at = values.find (name);
  return at == values.end () ? std::string () : at->second;
}

std::string
ServerEnvironment::substituted (const std::string &text) const
{
  return zolm::env_substituted (text, [this] (const std::string &name) { return value (name); });
}
}
