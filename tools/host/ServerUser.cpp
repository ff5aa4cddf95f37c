/*
 * Judges whether a given user, perhaps not the one running the tool, may read, write, enter or
 * create at a path, or bind a port. look_up() comes first and fills in the identity; when it
 * fails, later questions return its error. For the tool's own user the system is asked directly.
 * For another user on POSIX the path is walked from its root and the mode bits of each step are
 * read, while on Windows no file judgement is made. The basis in each answer tells how far it can
 * be relied on.
 */
#include "host/ServerUser.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <sys/stat.h>
#if defined(_WIN32)
#  include <io.h>
#  include <windows.h>
#  include "WideText.h"
#else
#  include <grp.h>
#  include <pwd.h>
#  include <unistd.h>
#endif

#include "host/InputFile.h"
#include "host/PortPrivilege.h"
#include "text/PrintableText.h"

namespace tao_args
{
  namespace
  {
    std::string shown (const std::string &text) { return "\"" + printable (text) + "\""; }

#if !defined(_WIN32)
    // The words follow the permission bits: 3 is write and enter together, which creating a file
    // in a directory takes.
    const char *wanted_words (int want)
    {
      switch (want)
        {
        case 4: return "read";
        case 2: return "write";
        case 1: return "enter";
        case 3: return "create files in";
        default: return "use";
        }
    }
#endif

#if !defined(_WIN32)
    void octal_mode (unsigned mode, char *out)
    {
      // The mask drops the file type, so a regular file's 0100640 prints as 0640. The caller's
      // buffer must hold 8 bytes.
      std::snprintf (out, 8, "%04o", mode & 07777);
    }

    // The paths looked at on the way to @a path: each directory, then it.
    std::vector<std::string> steps (const std::string &path)
    {
      std::vector<std::string> out;
      // "/srv/data" gives "/", "/srv" and "/srv/data"; "a//b/" gives ".", "./a" and "./a/b". Empty
      // parts and "." add no step, while ".." is kept for the system to resolve.
      bool const absolute = is_absolute_path (path);
      out.push_back (absolute ? "/" : ".");
      std::string sofar = absolute ? "" : ".";
      size_t i = 0;
      while (i < path.size ())
        {
          size_t end = path.find ('/', i);
          if (end == std::string::npos)
            end = path.size ();
          std::string const part = path.substr (i, end - i);
          i = end + 1;
          if (part.empty () || part == ".")
            continue;
          sofar += "/" + part;
          out.push_back (sofar);
        }
      return out;
    }
#endif
  }

  const char *
  basis_name (Access_Basis basis)
  {
    switch (basis)
      {
      case Access_Basis::access_call: return "access(2) as the server's user";
      case Access_Basis::mode_bits: return "the mode bits, read as root";
      case Access_Basis::mode_bits_guess:
        return "the mode bits as far as this user can see them (not exact: run the tool as "
               "root or as the server's user)";
      case Access_Basis::not_judged: break;
      }
    return "not judged";
  }

  Server_User
  Server_User::look_up (const std::string &name)
  {
    Server_User u;
#if defined(_WIN32)
    wchar_t own[256];
    DWORD size = sizeof own / sizeof own[0];
    std::string const mine = ::GetUserNameW (own, &size) ? ZolmWideText::to_utf8 (own) : "";
    u.name_ = name.empty () ? mine : name;
    // Names are compared without regard to case. An empty name means the tool's own user.
    u.tool_user_ = name.empty ()
                   || ::CompareStringOrdinal (ZolmWideText::from_utf8 (name.c_str ()).c_str (), -1,
                                              own, -1, TRUE)
                        == CSTR_EQUAL;
    u.ok_ = true;
    return u;
#else
    long const limit = ::sysconf (_SC_GETPW_R_SIZE_MAX);
    // sysconf() may give -1 for no fixed limit, so a starting size is chosen here and doubled
    // below while the lookup answers ERANGE. The strings in entry point into this buffer, so it
    // must live until they have been copied.
    std::vector<char> buffer (limit > 0 ? static_cast<size_t> (limit) : 16384);
    struct passwd entry, *found = 0;
    int error = 0;
    while ((error = name.empty ()
                      ? ::getpwuid_r (::geteuid (), &entry, buffer.data (), buffer.size (), &found)
                      : ::getpwnam_r (name.c_str (), &entry, buffer.data (), buffer.size (), &found))
           == ERANGE)
      buffer.resize (buffer.size () * 2);
    // No entry with error 0 means that the user does not exist; a nonzero error means the lookup
    // itself failed, and for a named user its words go into the message.
    if (!found)
      {
        u.name_ = name;
        u.error_ = name.empty ()
                     ? "the user running the tool (uid " + std::to_string (::geteuid ())
                         + ") has no entry in the user database"
                     : "there is no user " + shown (name) + " on this host"
                         + (error ? std::string (" (") + std::strerror (error) + ")" : "")
                         + ": name the user the unit's User= names";
        return u;
      }
    u.name_ = entry.pw_name;
    u.uid_ = entry.pw_uid;
    u.gid_ = entry.pw_gid;
    int count = 32;
    std::vector<gid_t> groups;
    for (;;)
      {
        groups.resize (static_cast<size_t> (count));
        int n = count;
        if (::getgrouplist (entry.pw_name, entry.pw_gid, groups.data (), &n) >= 0)
          {
            groups.resize (static_cast<size_t> (n));
            break;
          }
        // A failed call normally leaves the needed count in n: a user in 40 groups fails with 32,
        // then fits with 40. Doubling covers a system that does not report it, so the loop always
        // makes progress.
        count = n > count ? n : count * 2;
      }
    u.groups_.assign (groups.begin (), groups.end ());
    // Makes sure the primary group is in the list, since judge() looks nowhere else for group
    // membership.
    if (std::find (u.groups_.begin (), u.groups_.end (), u.gid_) == u.groups_.end ())
      u.groups_.push_back (u.gid_);
    u.tool_user_ = u.uid_ == ::geteuid ();
    u.ok_ = true;
    return u;
#endif
  }

  Access_Answer
  Server_User::judge (const std::string &path, int want, bool directory) const
  {
    Access_Answer a;
    if (!ok_)
      {
        a.why = error_;
        return a;
      }
    // A staged file is read from its candidate: the mode of the file put in
    // its place is the installer's to set.
    if (is_staged (path))
      {
        a.why = shown (path) + " is staged: its mode is the installer's to set";
        return a;
      }
#if defined(_WIN32)
    (void) directory;
    if (!tool_user_)
      {
        a.why = "not judged on Windows: " + shown (name_)
                + " is not the user running the tool; run it as that user";
        return a;
      }
    a.basis = Access_Basis::access_call;
    // SEARCH has no mode here: asked for alone it passes 0, which just tests that the path exists.
    int const mode = (want & READ ? 4 : 0) | (want & WRITE ? 2 : 0);
    a.allowed = ::_waccess (ZolmWideText::from_utf8 (path.c_str ()).c_str (), mode) == 0;
    if (!a.allowed)
      a.why = shown (path) + ": " + std::strerror (errno);
    return a;
#else
    // The system's own answer also covers what mode bits do not show, such as access lists and
    // read-only mounts, so the walk below is left to other users.
    if (tool_user_)
      {
        a.basis = Access_Basis::access_call;
        int const mode = (want & READ ? R_OK : 0) | (want & WRITE ? W_OK : 0)
                         | (want & SEARCH ? X_OK : 0);
        a.allowed = ::access (path.c_str (), mode) == 0;
        if (!a.allowed)
          a.why = shown (path) + ": " + std::strerror (errno);
        return a;
      }
    // Root can look at each step of the path; another user may be stopped on the way, so its
    // reading is marked as a guess.
    a.basis = ::geteuid () == 0 ? Access_Basis::mode_bits : Access_Basis::mode_bits_guess;
    std::vector<std::string> const walk = steps (path);
    for (size_t i = 0; i < walk.size (); ++i)
      {
        bool const last = i + 1 == walk.size ();
        struct stat st;
        if (::stat (walk[i].c_str (), &st) != 0)
          {
            int const e = errno;
            // EACCES stops the tool, not the judged user, so it proves nothing about that user and
            // the basis is withdrawn. Another error, such as a missing file, stands as the reason
            // for refusal.
            if (e == EACCES)
              {
                a.basis = Access_Basis::not_judged;
                a.why = "not judged: the tool cannot look at " + shown (walk[i])
                        + "; run it as root or as " + shown (name_);
              }
            else
              a.why = shown (walk[i]) + ": " + std::strerror (e);
            return a;
          }
        if (!last && !S_ISDIR (st.st_mode))
          {
            a.why = shown (walk[i]) + " is not a directory";
            return a;
          }
        if (last && directory && !S_ISDIR (st.st_mode))
          {
            a.why = shown (walk[i]) + " is not a directory";
            return a;
          }
        // Each directory on the way needs just SEARCH; the wanted access applies to the last step.
        // Reading "/srv/data" takes SEARCH on "/" and "/srv", then READ on the file.
        int const need = last ? want : SEARCH;
        // Placed after the checks above, so a missing path or a file in a directory's place is
        // refused for root too.
        if (uid_ == 0)
          continue; // root passes every check that matters here
        // One class applies, the first that fits, even when a later one grants more: with mode
        // 0470 the owner gets 4 and may not write, although the group may.
        unsigned shift = 0; // other
        if (st.st_uid == uid_)
          shift = 6;
        else if (std::find (groups_.begin (), groups_.end (), st.st_gid) != groups_.end ())
          shift = 3;
        unsigned const bits = (st.st_mode >> shift) & 7;
        // Each needed bit must be there: creating needs 3, and a directory whose bits are 5 gives
        // 5 & 3 = 1, a refusal.
        if ((bits & static_cast<unsigned> (need)) != static_cast<unsigned> (need))
          {
            char mode[8];
            octal_mode (st.st_mode, mode);
            a.why = shown (name_) + " may not " + wanted_words (need) + " " + shown (walk[i])
                    + " (mode " + mode + ", owner uid " + std::to_string (st.st_uid)
                    + ", group gid " + std::to_string (st.st_gid) + ", read as its "
                    + (shift == 6 ? "owner" : shift == 3 ? "group" : "other") + " bits)";
            return a;
          }
      }
    a.allowed = true;
    return a;
#endif
  }

  Access_Answer
  Server_User::may_read (const std::string &path) const
  {
    return judge (path, READ, false);
  }

  Access_Answer
  Server_User::may_write (const std::string &path) const
  {
    return judge (path, WRITE, false);
  }

  Access_Answer
  Server_User::may_enter (const std::string &path) const
  {
    return judge (path, SEARCH, true);
  }

  Access_Answer
  Server_User::may_create_in (const std::string &path) const
  {
    // Adding a name to a directory takes both permissions on it; write alone is not enough.
    return judge (path, WRITE | SEARCH, true);
  }

  Access_Answer
  Server_User::may_bind (unsigned port) const
  {
    Access_Answer a;
    if (!ok_)
      {
        a.why = error_;
        return a;
      }
#if defined(_WIN32)
    (void) port;
    a.basis = Access_Basis::access_call;
    a.allowed = true;
    return a;
#else
    unsigned const start = unprivileged_port_start ();
    a.basis = tool_user_ ? Access_Basis::access_call : Access_Basis::mode_bits;
    // Port 0 lets the system choose a free port, so it needs no privilege. With a start of 1024,
    // port 1024 passes here and port 80 goes on to the capability test, which can speak for the
    // tool's own process and not for another user's.
    if (port == 0 || port >= start || uid_ == 0)
      a.allowed = true;
    else if (tool_user_)
      a.allowed = first_unprivileged_port () == 0; // the tool's capability
    if (!a.allowed)
      a.why = shown (name_) + " may not bind port " + std::to_string (port)
              + ": ports below " + std::to_string (start)
              + " (net.ipv4.ip_unprivileged_port_start) need root or CAP_NET_BIND_SERVICE"
              + (tool_user_ ? "" : " (a unit gives it with AmbientCapabilities=, which is not seen here)");
    return a;
#endif
  }
}
