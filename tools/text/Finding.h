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

/// Which layer of rules made a finding: the static rules judge the files,
/// the environment, the server's user and this host's OpenSSL; the network
/// ones what a peer or a port tells.
enum class Layer { static_rules, network };

/// Printed as "FILE:LINE: SEVERITY: SUBJECT: MESSAGE; FIX": the subject
/// only where it is not the file itself, ":LINE" only when line is not 0,
/// "; FIX" only when fix is not empty; the subject stands first where no
/// file is named.
struct Finding
{
  std::string subject;  ///< what was judged: a file, a variable, an endpoint, the Naming Service; empty: the file
  std::string file;     ///< where in the files the fact comes from; empty: none
  int line = 0;         ///< from 1; 0: the file as a whole, or no file
  Severity severity = Severity::error;
  std::string code;     ///< one fixed word for scripts: "unknown-option", "refused", ...
  std::string message;  ///< what is wrong, or what was found
  std::string fix;      ///< what to do about it, or empty
  Layer layer = Layer::static_rules;
  std::string address;  ///< a probe's numeric address; empty when none was reached
  unsigned port = 0;    ///< a probe's port

  bool error () const { return severity == Severity::error; }
  bool ok () const { return severity == Severity::ok; }
  /// The subject, or the file where the finding is about the file itself.
  const std::string &what () const { return subject.empty () ? file : subject; }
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

/// The exit status for @a found: 1 when a static finding fails (the
/// deployment itself is wrong: retrying will not help), else 3 when a
/// network finding fails (retrying may), else 0. A finding fails when it
/// is an error, or with @a strict a warning.
int exit_status (const std::vector<Finding> &found, bool strict);

/// @a found as a JSON array of objects with the members subject, file
/// (empty for none), line (0 for none), severity, code, message, fix,
/// layer ("static" or "network"), address and port (0 for none); one a
/// line. The one record of every mode.
std::string findings_json (const std::vector<Finding> &found);

}

#endif
