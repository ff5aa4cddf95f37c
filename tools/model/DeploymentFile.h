// DEPLOYMENT FILE: how a server starts, in one file
//
// Reads a deployment file, written in the syntax of systemd's
// EnvironmentFile= as systemd 252 reads it, into its assignments and the
// lines systemd would reject or misread.
//
// The file holds the variables the server gets (ZOLM_ROOT,
// ZOLM_CONFIG_PATH, ZOLM_TAO_DEBUG_QELD) beside what the tool needs to
// know of the start (ZOLM_SERVER_SETTINGS, ZOLM_SERVER_DIRECTORY,
// ZOLM_SERVER_USER, ZOLM_SERVER_PORT, ZOLM_SERVER_SSL_PORT,
// ZOLM_SERVER_SVC_CONF, ZOLM_SERVER_ARGS), so that the unit can read the
// same file:
//
//   EnvironmentFile=/etc/zolm/server.env
//   WorkingDirectory=/srv/zolm        (ZOLM_SERVER_DIRECTORY)
//   User=zolm                         (ZOLM_SERVER_USER)
//   ExecStart=/opt/zolm/bin/server $ZOLM_SERVER_ARGS
//
// The reading, line by line as systemd's parser walks the bytes:
//   - leading blanks of a line are skipped; blank lines, and lines whose
//     first other character is '#' or ';', are comments;
//   - KEY=VALUE: blanks around KEY and after '=' are dropped; a key must
//     be letters, digits and '_', not starting with a digit; a line
//     without '=' is ignored by systemd (a problem here);
//   - an unquoted value loses its trailing blanks, a backslash takes the
//     next character as it stands ("\\" is "\", "C:\x" is "C:x"), a
//     backslash at the line's end joins the next line; quotes and '#'
//     after the first character are kept as written;
//   - '...' holds everything up to the next single quote, line ends
//     included, no escapes; "..." takes \" \\ \` \$ as the character and
//     a backslash-newline as nothing, other backslashes stay;
//   - text after a closing quote is joined to the value;
//   - of a key assigned twice the later value wins.
// A file that is not UTF-8 is refused by systemd as a whole (the unit
// does not start); a NUL byte ends what systemd reads.
#ifndef ZOLM_ARGS_MODEL_DEPLOYMENT_FILE_H
#define ZOLM_ARGS_MODEL_DEPLOYMENT_FILE_H

#include <optional>
#include <string>
#include <vector>

#include "host/InputFile.h"
#include "text/Codes.h"

namespace tao_args
{
  /// One assignment: the value as systemd gives it to the server.
  struct Deployment_Entry
  {
    std::string key;
    std::string value;
    int line = 0;   ///< where the assignment starts, from 1
  };

  /// A line systemd rejects or misreads, or a value the tool cannot use.
  struct Deployment_Problem
  {
    std::string file;     ///< the deployment file as it was named
    int line = 0;         ///< from 1; 0: the file as a whole
    Code code{};          ///< its severity from the table
    std::string message;  ///< what is wrong; text from the file escaped
    std::string fix;      ///< what to do about it

    /// An error: the start fails or misses a setting; else read, probably
    /// not as meant.
    bool error () const { return severity_of (code) == Severity::error; }
  };

  /// The variables the server itself reads.
  const std::vector<std::string> &server_keys ();

  /// The variables that tell the tool how the server starts.
  const std::vector<std::string> &tool_keys ();

  /// The words systemd makes of @a value where ExecStart= names it as an
  /// unbraced word ($ZOLM_SERVER_ARGS): split at blanks (space, tab, line
  /// end, carriage return); quotes group and are removed ("a 'b c'" is a
  /// and "b c"); a backslash takes the next character as it stands; a
  /// quote left open runs to the end. Runs of blanks give no empty words;
  /// an empty pair of quotes gives an empty word.
  std::vector<std::string> split_server_args (const std::string &value);

  /// A deployment file, read. Every problem is kept, in line order; the
  /// entries are those systemd sets.
  class Deployment_File
  {
  public:
    /// Reads the file at @a path (UTF-8; at most 1 MiB; a FIFO, device or
    /// directory is not opened). When it cannot be read, loaded() is
    /// false and the one problem says why.
    static Deployment_File read (const std::string &path);

    /// Reads @a bytes as the file @a name holds them.
    static Deployment_File parse (const std::string &name, const std::string &bytes);

    /// False when the file could not be read at all.
    bool loaded () const { return loaded_; }

    /// The file as it was named.
    const std::string &name () const { return name_; }

    /// One entry a key, in the order the keys first appear, with the last
    /// assignment's value and line.
    const std::vector<Deployment_Entry> &entries () const { return entries_; }

    /// Every problem, in line order.
    const std::vector<Deployment_Problem> &problems () const { return problems_; }

    /// True when a problem is an error.
    bool has_error () const;

    /// The entry of @a key (exact letter case), or null.
    const Deployment_Entry *find (const std::string &key) const;

    /// The value of @a key, or none when it is not assigned.
    std::optional<std::string> value (const std::string &key) const;

    /// ZOLM_SERVER_PORT and ZOLM_SERVER_SSL_PORT; none when unassigned or
    /// not a port (a problem then says so).
    std::optional<unsigned> port () const { return port_; }
    std::optional<unsigned> ssl_port () const { return ssl_port_; }

    /// ZOLM_SERVER_DIRECTORY, or empty; a relative one joined to the
    /// directory this file was named in.
    std::string directory () const;

    /// The server's own arguments: ZOLM_SERVER_ARGS split as ExecStart=
    /// splits $ZOLM_SERVER_ARGS.
    std::vector<std::string> server_args () const;

    /// The settings file the server reads: ZOLM_SERVER_SETTINGS, else the
    /// library's default below the file's ZOLM_ROOT; a relative one
    /// resolved in ZOLM_SERVER_DIRECTORY. Empty when the file gives
    /// neither.
    std::string settings_path () const;

  private:
    void problem (int line, Code code, const std::string &message, const std::string &fix);
    void assign (const std::string &key, const std::string &value, int line);
    void judge_values ();

    std::string name_;
    bool loaded_ = false;
    std::vector<Deployment_Entry> entries_;
    std::vector<Deployment_Problem> problems_;
    std::optional<unsigned> port_;
    std::optional<unsigned> ssl_port_;

    friend class Deployment_Reader;
  };
}

#endif
