#include "check/EnvironmentChecks.h"

#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include "WideText.h"
#else
#include <unistd.h>
#endif

#include "host/InputFile.h"
#include "OptionLine.h"
#include "text/PrintableText.h"
#include "ZolmCommonUtils.h"

namespace tao_args
{

namespace
{
  bool directory (const std::string &path)
  {
    struct stat st;
    return ::stat (path.c_str (), &st) == 0 && S_ISDIR (st.st_mode);
  }

  bool regular (const std::string &path)
  {
    int error = 0;
    return file_kind (path, error) == File_Kind::REGULAR;
  }

  bool exists (const std::string &path)
  {
    struct stat st;
    return is_staged (path) || ::stat (path.c_str (), &st) == 0;
  }

  enum Access { READ, WRITE, CREATE_IN };

  // Whether the server's user may read or write @a path, or create files
  // in the directory @a path.
  bool user_may (const Server_User &user, const std::string &path, Access what)
  {
    // A staged file's mode is the installer's to set.
    if (is_staged (path))
      return true;
    Access_Answer const a = what == READ    ? user.may_read (path)
                            : what == WRITE ? user.may_write (path)
                                            : user.may_create_in (path);
    return a.allowed || a.basis == Access_Basis::not_judged;
  }

  // "this user", or the server's user by name when the tool runs as another.
  std::string who (const Server_User &user)
  {
    return user.is_tool_user () ? std::string ("this user")
                                : "the server's user " + printable (user.name ());
  }

  Finding at (const std::string &where, Code code, const std::string &text,
              const std::string &fix)
  {
    return finding (where, 0, code, text, fix);
  }

  // A finding of a variable: its subject, from no file.
  Finding variable (const char *name, Code code, const std::string &text, const std::string &fix)
  {
    Finding f = at (name, code, text, fix);
    f.subject = name;
    f.file.clear ();
    return f;
  }

  void service_configuration (const std::string &path, const Server_User &user,
                              std::vector<Finding> &found)
  {
    int error = 0;
    File_Kind const kind = file_kind (path, error);
    if (kind == File_Kind::MISSING)
      found.push_back (at (path, Code::missing_file, "the service configuration does not exist: the ORB "
                                       "fails to initialise",
                           "create it, or name another with -s"));
    else if (kind == File_Kind::DIRECTORY)
      found.push_back (at (path, Code::not_a_file,
                           "the service configuration is a directory: the ORB's service "
                           "configurator ends the whole server (exit status 2, \"input in "
                           "scanner failed\")",
                           "name a file"));
    else if (kind != File_Kind::REGULAR)
      found.push_back (at (path, Code::not_a_file,
                           std::string ("the service configuration is ") + kind_name (kind)
                             + ", not a regular file: the ORB fails to initialise, or waits at "
                               "its start for a writer; it is not read here",
                           "name a regular file"));
    else if (!user_may (user, path, READ))
      found.push_back (at (path, Code::unreadable,
                           "the service configuration cannot be read by " + who (user)
                             + ": the server's ORB, run as it, fails to initialise",
                           "let the server's user read it (chmod o+r, or chgrp to its group)"));
  }

}

std::vector<Finding>
check_log_file (const std::string &log, const std::string &where, const Server_User &user)
{
  std::vector<Finding> found;
  // A bare file name is opened in the server's working directory.
  size_t const slash = log.find_last_of (zolm::path_separator == '/' ? "/" : "/\\");
  std::string const logs = slash == std::string::npos ? "." : log.substr (0, slash);
  if (!directory (logs))
    found.push_back (at (where, Code::no_log_directory, "the log directory " + printable (logs)
                                               + " does not exist: the ORB accepts the log "
                                                 "file and loses its debug output",
                         "create the directory"));
  else if (exists (log) && !regular (log))
    found.push_back (at (where, Code::log_not_a_file, "the log file " + printable (log)
                                               + " is not a regular file: the server's ORB "
                                                 "writes its debug output into whatever it is, "
                                                 "or waits at its start for a reader",
                         "remove it, so that the ORB makes the file"));
  else if (exists (log) && !user_may (user, log, WRITE))
    found.push_back (at (where, Code::log_not_writable, "the log file " + printable (log)
                                               + " cannot be written by " + who (user) + ": "
                                                 "the server's ORB, run as it, loses its "
                                                 "debug output",
                         "let the server's user write it, or remove it"));
  else if (!user_may (user, logs, CREATE_IN))
    found.push_back (at (where, Code::log_not_writable, "the log directory " + printable (logs)
                                               + " cannot be written by " + who (user) + ": the "
                                                 "server's ORB, run as it, loses its debug "
                                                 "output",
                         "let the server's user write there (chown it to that user, or "
                         "chmod g+w for its group)"));
  return found;
}

std::vector<Finding>
check_environment (const LibraryResult &result, const Server_User &user)
{
  std::vector<Finding> found;
  std::string const config = ZolmCommonUtils::Zolmgetenv ("ZOLM_CONFIG_PATH");
  std::string const root = ZolmCommonUtils::Zolmgetenv ("ZOLM_ROOT");
  if (config.empty ())
    found.push_back (variable ("ZOLM_CONFIG_PATH", Code::unset_variable, "not set or empty: the library gives no vector",
                         "set it to the directory of the service configuration files"));
  else if (!directory (config))
    found.push_back (variable ("ZOLM_CONFIG_PATH", Code::not_a_directory, quoted (config) + " is not a directory",
                         "set it to the directory of the service configuration files"));
  else if (result.loaded && !result.command.svc_path.empty ())
    service_configuration (result.command.svc_path, user, found);
  if (root.empty ())
    found.push_back (variable ("ZOLM_ROOT", Code::unset_variable, "not set or empty: the library gives no vector",
                         "set it to the installation's root directory"));
  else if (!directory (root))
    found.push_back (variable ("ZOLM_ROOT", Code::root_not_a_directory, quoted (root) + " is not a directory",
                         "set it to the installation's root directory"));
  else if (result.command.decided.debug)
    for (auto f : check_log_file (result.command.log_path, "ZOLM_ROOT", user))
      {
        // The log's path is made of ZOLM_ROOT: the variable is its subject.
        f.subject = "ZOLM_ROOT";
        f.file.clear ();
        found.push_back (f);
      }
  return found;
}
}
