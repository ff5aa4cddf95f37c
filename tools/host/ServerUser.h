// SERVER USER: what the server's user may do with its files and ports
//
// Judges access as the user the server runs as (ZOLM_SERVER_USER), not as
// the user running the tool: may it read a file, write one, enter a
// directory, create files in one, bind a port.
//
// How it is judged, said in every answer:
//   - the tool runs as that user: access(2), as the kernel answers it;
//   - the tool runs as root for another user: the mode bits of every
//     directory on the way (each needs x) and of the file itself, owner,
//     group (primary and supplementary, getgrouplist) or other, as the
//     kernel applies them; root passes every check. ACLs, capabilities
//     and read-only mounts are not seen;
//   - the tool runs as another user that is not root: the same mode bits,
//     as far as the tool can look at them; this is not exact, and where it
//     cannot look the answer says so.
// A link is followed at each step as stat(2) follows it; the directories
// on the way to its target are not walked.
//
// Windows: only the tool's own user is judged (ZOLM_SERVER_USER empty or
// that user's name); for another, every answer is "not judged on Windows".
#ifndef ZOLM_ARGS_HOST_SERVER_USER_H
#define ZOLM_ARGS_HOST_SERVER_USER_H

#include <string>
#include <vector>

namespace tao_args
{
  /// How an answer was reached.
  enum class Access_Basis
  {
    access_call,     ///< access(2) as that user: exact
    mode_bits,       ///< mode bits, looked at by root: exact but for ACLs
    mode_bits_guess, ///< mode bits, looked at by another user: not exact
    not_judged       ///< not judged at all (why says why): a staged file, a path not looked at
  };

  /// "access(2) as the server's user", "the mode bits", ...: for messages.
  const char *basis_name (Access_Basis basis);

  /// One answer.
  struct Access_Answer
  {
    bool allowed = false;
    Access_Basis basis = Access_Basis::not_judged;
    std::string why;   ///< when not allowed or not judged: the path that stops it, and why
  };

  /// The server's user, looked up.
  class Server_User
  {
  public:
    /// Looks up @a name (getpwnam); empty: the user running the tool. When
    /// there is no such user, ok() is false and error() names it.
    static Server_User look_up (const std::string &name);

    bool ok () const { return ok_; }
    const std::string &error () const { return error_; }

    const std::string &name () const { return name_; }
    unsigned uid () const { return uid_; }
    unsigned gid () const { return gid_; }
    const std::vector<unsigned> &groups () const { return groups_; }  ///< primary and supplementary

    /// The tool runs as this user: answers are exact.
    bool is_tool_user () const { return tool_user_; }

    /// May it read the file at @a path?
    Access_Answer may_read (const std::string &path) const;

    /// May it write the existing file at @a path?
    Access_Answer may_write (const std::string &path) const;

    /// May it enter (search) the directory @a path?
    Access_Answer may_enter (const std::string &path) const;

    /// May it create files in the directory @a path (w and x on it)?
    Access_Answer may_create_in (const std::string &path) const;

    /// May it bind TCP @a port? Below the system's unprivileged start
    /// (net.ipv4.ip_unprivileged_port_start, 1024 when unreadable) only
    /// root may, or the tool's own user when the tool holds
    /// CAP_NET_BIND_SERVICE. Port 0 always.
    Access_Answer may_bind (unsigned port) const;

  private:
    enum Want { READ = 4, WRITE = 2, SEARCH = 1 };
    Access_Answer judge (const std::string &path, int want, bool directory) const;

    bool ok_ = false;
    std::string error_;
    std::string name_;
    unsigned uid_ = 0, gid_ = 0;
    std::vector<unsigned> groups_;
    bool tool_user_ = false;
  };
}

#endif
