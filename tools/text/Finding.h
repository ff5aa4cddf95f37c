// One finding of zolm-tao-args, in every mode: what --check finds in the
// files and the environment, and what --probe finds on the network. A
// record built field by field; its text and JSON forms are printed from it.
#ifndef ZOLM_FINDING_H
#define ZOLM_FINDING_H

#include <string>
#include <vector>

#include "text/Codes.h"
#include "text/PrintableText.h"

namespace tao_args
{

/// Printed as "FILE:LINE: SEVERITY: MESSAGE; FIX" (no ":LINE" when line is
/// 0, no "; FIX" when fix is empty).
struct Finding
{
  std::string file;     ///< the file, the variable, or what was probed ("NameService at 127.0.0.1:2809")
  int line = 0;         ///< from 1; 0: the subject as a whole
  Code code{};          ///< its weight and layer come with it, from the table
  std::string message;  ///< what is wrong, or what was found
  std::string fix;      ///< what to do about it, or empty
  std::string address;  ///< a probe's numeric address; empty when none was reached
  unsigned port = 0;    ///< a probe's port

  Severity severity () const { return severity_of (code); }
  Layer layer () const { return layer_of (code); }
  /// The word for scripts that names the code.
  const char *code_name () const { return tao_args::code_name (code); }
  bool error () const { return severity () == Severity::error; }
  bool ok () const { return severity () == Severity::ok; }
};

/// A finding of a file or a variable, field by field.
inline Finding finding (const std::string &file, int line, Code code, const std::string &message,
                        const std::string &fix)
{
  Finding f;
  f.file = file;
  f.line = line;
  f.code = code;
  f.message = message;
  f.fix = fix;
  return f;
}

/// @a text in double quotes, escaped, as the findings show a value.
inline std::string quoted (const std::string &text) { return "\"" + printable (text) + "\""; }

/// "FILE:LINE: SEVERITY: MESSAGE; FIX", escaped, without a line end.
std::string finding_line (const Finding &f);

/// The line "N errors, M warnings" for @a found (ok findings not counted),
/// or empty when it holds neither.
std::string summary (const std::vector<Finding> &found);

/// True when one of @a found is an error.
bool any_error (const std::vector<Finding> &found);

/// @a found as a JSON array of objects with the members file, line (0 for
/// none), severity, code, message and fix; one a line.
std::string findings_json (const std::vector<Finding> &found);

}

#endif
