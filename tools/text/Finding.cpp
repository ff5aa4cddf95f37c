#include "text/Finding.h"

#include <algorithm>

#include "text/JsonText.h"

namespace tao_args
{

std::string
finding_line (const Finding &f)
{
  // The file and the message hold text from files and peers.
  std::string line = printable (f.file);
  if (f.line > 0)
    line += ':' + std::to_string (f.line);
  line += std::string (": ") + severity_name (f.severity ()) + ": " + printable (f.message);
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

std::string
findings_json (const std::vector<Finding> &found)
{
  std::string out = "[";
  for (size_t i = 0; i < found.size (); ++i)
    {
      Finding const &f = found[i];
      out += std::string (i ? ",\n " : "") + "{\"file\": " + json_string (printable (f.file))
             + ", \"line\": " + std::to_string (f.line) + ", \"severity\": \""
             + severity_name (f.severity ()) + "\", \"code\": " + json_string (f.code_name ())
             + ", \"message\": " + json_string (printable (f.message))
             + ", \"fix\": " + json_string (printable (f.fix)) + "}";
    }
  return out + "]\n";
}
}
