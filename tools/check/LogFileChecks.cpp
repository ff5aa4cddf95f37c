/*
 * Judges whether the ORB's debug output can reach each log file named in the argument vector.
 * check_log_files picks the -ORBLogFile arguments and decides where a finding belongs, while
 * check_log_file tests one path against the file system and the server user's rights. The verdicts
 * must already hold the results for the variables and settings, since logs that derive from a
 * failed one are skipped.
 */
#include "check/LogFileChecks.h"

#include "check/Rules.h"
#include "host/InputFile.h"
#include "OptionLine.h"

namespace tao_args
{

namespace
{
  // As file_kind sees the path: a staged file's candidate in its place.
  bool directory (const std::string &path)
  {
    int error = 0;
    return file_kind (path, error) == File_Kind::DIRECTORY;
  }

  // Every kind but MISSING exists here, so a pipe or a device goes on to the regular file test
  // instead of passing for a log yet to be made.
  bool exists (const std::string &path)
  {
    int error = 0;
    return file_kind (path, error) != File_Kind::MISSING;
  }

  // Whether the server's user may write @a path, or create files in the
  // directory @a path (@a create).
  bool user_may_write (const Server &server, const std::string &path, bool create)
  {
    Access_Answer const a = create ? server.user.may_create_in (path) : server.user.may_write (path);
    // A right that could not be judged counts as granted, so a finding rests only on a definite
    // refusal.
    return a.allowed || a.basis == Access_Basis::not_judged;
  }

  Finding at (const std::string &where, Code code, const std::string &text,
              const std::string &fix)
  {
    return finding (where, 0, code, text, fix);
  }
}

std::vector<Finding>
check_log_file (const std::string &log, const Server &server, const std::string &where)
{
  std::vector<Finding> found;
  // A bare file name is opened in the server's working directory.
  size_t const slash = log.find_last_of (zolm::path_separator == '/' ? "/" : "/\\");
  // With "logs/tao.trace" the last slash is at 4 and the directory is "logs"; plain "tao.trace"
  // has none and gives ".". A backslash separates only where the platform's separator is not a
  // slash.
  std::string const logs = slash == std::string::npos ? "." : log.substr (0, slash);
  // The tests use the paths as the server opens them, while the messages quote them as they were
  // given.
  std::string const logs_opened = server.opened (logs), log_opened = server.opened (log);
  int error = 0;
  // The first test that matches ends the chain, so a log gets at most one finding, and the later
  // tests may take the directory as existing.
  if (!directory (logs_opened))
    found.push_back (at (where, Code::no_log_directory,
                         "the log directory " + printable (logs)
                           + " does not exist: the ORB accepts the log file and loses its debug "
                             "output",
                         "create the directory"));
  else if (exists (log_opened) && file_kind (log_opened, error) != File_Kind::REGULAR)
    found.push_back (at (where, Code::log_not_a_file,
                         "the log file " + printable (log)
                           + " is not a regular file: the server's ORB writes its debug output "
                             "into whatever it is, or waits at its start for a reader",
                         "remove it, so that the ORB makes the file"));
  else if (exists (log_opened) && !user_may_write (server, log_opened, false))
    found.push_back (at (where, Code::log_not_writable,
                         "the log file " + printable (log)
                           + " cannot be written by " + server.user_words () + ": the server's ORB, run as it, "
                             "loses its debug output",
                         "let the server's user write it, or remove it"));
  else if (!user_may_write (server, logs_opened, true))
    found.push_back (at (where, Code::log_not_writable,
                         "the log directory " + printable (logs)
                           + " cannot be written by " + server.user_words () + ": the server's ORB, run as it, "
                             "loses its debug output",
                         "let the server's user write there (chown it to that user, or chmod "
                         "g+w for its group)"));
  return found;
}

std::vector<Finding>
check_log_files (const Deployment &d, const Verdicts &verdicts)
{
  std::vector<Finding> found;
  for (auto const &a : d.arguments)
    {
      // The order matters: known is tested before its name is read, and has_value before
      // value_index is used. A value from a setting that already failed is left to that setting's
      // own finding.
      if (!a.known || !same_name (a.known->name, "-ORBLogFile") || !a.has_value
          || from_failed_setting (d, verdicts, a.value_index))
        continue;
      std::string const &log = d.library.vector[a.value_index];
      ElementOrigin const &o = d.origins[a.value_index];
      // An origin that is neither orbext nor the caller leaves the library itself as the source of
      // the argument.
      if (!o.orbext && !o.caller)
        {
          if (verdicts.failed (Fact::variable, zolm::ROOT))
            continue;
          // The library's: ZOLM_ROOT, then var/logs/tao.trace. Its path is
          // made of the variable: that is its subject, from no file.
          std::string const root = zolm::variable_names[zolm::ROOT];
          // The loop takes each finding by copy because its subject and file are rewritten before
          // it is stored.
          for (auto f : check_log_file (log, d.server, root))
            {
              f.subject = root;
              f.file.clear ();
              found.push_back (f);
            }
          continue;
        }
      // The place is left empty because only the code, message and fix are kept; about builds a
      // new finding from the argument's index.
      for (auto const &f : check_log_file (log, d.server, ""))
        {
          found.push_back (d.about (a.value_index, f.code, "-ORBLogFile: " + f.message, f.fix));
        }
    }
  return found;
}
}
