// One finding of zolm-tao-args, in every mode: what --check finds in the
// files and the environment, and what --probe finds on the network. A
// record built field by field; its text and JSON forms are printed from it.
#ifndef ZOLM_FINDING_H
#define ZOLM_FINDING_H

#include <string>
#include <vector>

#include "text/PrintableText.h"

namespace tao_args
{

/// How a finding weighs: ok (a probe that succeeded), a warning (the ORB
/// starts, maybe not as meant), an error (the ORB will fail).
enum class Severity { ok, warning, error };

/// Printed as "FILE:LINE: SEVERITY: MESSAGE; FIX" (no ":LINE" when line is
/// 0, no "; FIX" when fix is empty).
struct Finding
{
  std::string file;     ///< the file, the variable, or what was probed ("NameService at 127.0.0.1:2809")
  int line = 0;         ///< from 1; 0: the subject as a whole
  Severity severity = Severity::error;
  std::string code;     ///< one fixed word for scripts: "unknown-option", "refused", ...
  std::string message;  ///< what is wrong, or what was found
  std::string fix;      ///< what to do about it, or empty
  std::string address;  ///< a probe's numeric address; empty when none was reached
  unsigned port = 0;    ///< a probe's port

  bool error () const { return severity == Severity::error; }
  bool ok () const { return severity == Severity::ok; }
};

/// A finding of a file or a variable, field by field.
inline Finding finding (const std::string &file, int line, Severity severity, const char *code,
                        const std::string &message, const std::string &fix)
{
  Finding f;
  f.file = file;
  f.line = line;
  f.severity = severity;
  f.code = code;
  f.message = message;
  f.fix = fix;
  return f;
}

/// "ok", "warning" or "error".
const char *severity_name (Severity severity);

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
