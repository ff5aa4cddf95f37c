#include "text/Finding.h"

#include <algorithm>

#include "text/JsonText.h"

namespace tao_args
{

std::string
finding_line (const Finding &f)
{
  // Every field holds text from files and peers.
  std::string line = printable (f.file.empty () ? f.subject : f.file);
  if (!f.file.empty () && f.line > 0)
    line += ':' + std::to_string (f.line);
  line += std::string (": ") + severity_name (f.severity ()) + ": ";
  if (!f.file.empty () && !f.subject.empty () && f.subject != f.file)
    line += printable (f.subject) + ": ";
  line += printable (f.message);
  if (!f.fix.empty ())
    line += "; " + printable (f.fix);
  return line;
}

std::string
summary (const std::vector<Finding> &found)
{
  size_t const errors = static_cast<size_t> (
    std::count_if (found.begin (), found.end (), [] (const Finding &f) { return f.error (); }));
  size_t const warnings = static_cast<size_t> (std::count_if (
    found.begin (), found.end (), [] (const Finding &f) { return f.severity () == Severity::warning; }));
  if (errors + warnings == 0)
    return std::string ();
  return std::to_string (errors) + (errors == 1 ? " error, " : " errors, ")
         + std::to_string (warnings) + (warnings == 1 ? " warning" : " warnings");
}

bool
any_error (const std::vector<Finding> &found)
{
  return std::any_of (found.begin (), found.end (), [] (const Finding &f) { return f.error (); });
}

int
exit_status (const std::vector<Finding> &found, bool strict)
{
  auto fails = [strict] (const Finding &f) {
    return f.error () || (strict && f.severity () == Severity::warning);
  };
  int status = 0;
  for (auto const &f : found)
    if (fails (f))
      {
        if (f.layer () == Layer::static_rules)
          return 1;
        status = 3;
      }
  return status;
}

std::string
findings_json (const std::vector<Finding> &found)
{
  std::string out = "[";
  for (size_t i = 0; i < found.size (); ++i)
    {
      Finding const &f = found[i];
      out += std::string (i ? ",\n " : "") + "{\"subject\": " + json_string (printable (f.what ()))
             + ", \"file\": " + json_string (printable (f.file))
             + ", \"line\": " + std::to_string (f.line) + ", \"severity\": \""
             + severity_name (f.severity ()) + "\", \"code\": " + json_string (f.code_name ())
             + ", \"message\": " + json_string (printable (f.message))
             + ", \"fix\": " + json_string (printable (f.fix))
             + ", \"layer\": \"" + layer_name (f.layer ())
             + "\", \"address\": " + json_string (printable (f.address))
             + ", \"port\": " + std::to_string (f.port) + "}";
    }
  return out + "]\n";
}

}
