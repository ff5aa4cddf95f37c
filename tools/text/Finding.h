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

/// Printed as "FILE:LINE: SEVERITY: SUBJECT: MESSAGE; FIX": the subject
/// only where it is not the file itself, ":LINE" only when line is not 0,
/// "; FIX" only when fix is not empty; the subject stands first where no
/// file is named.
struct Finding
{
  std::string subject;  ///< what was judged: a file, a variable, an endpoint, the Naming Service; empty: the file
  std::string file;     ///< where in the files the fact comes from; empty: none
  int line = 0;         ///< from 1; 0: the file as a whole, or no file
  Code code{};          ///< its severity and layer come with it, from the table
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
  /// The subject, or the file where the finding is about the file itself.
  const std::string &what () const { return subject.empty () ? file : subject; }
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
