// Access judged as the server's user: real files and directories of the
// modes a deployment meets, and real users of this host.
#include <gtest/gtest.h>

#include <fstream>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/ServerUser.h"
#include "TestSupport.h"

using namespace zolm_test;
using namespace tao_args;

namespace
{
  enum What { READ, WRITE, ENTER, CREATE_IN };

  struct AccessCase
  {
    const char *name;
    std::string user;
    What what;
    std::string path;   // below the fixture's directory
    bool allowed;
  };
  void PrintTo (const AccessCase &c, std::ostream *os) { *os << c.name; }

  // The rows follow the POSIX rule that one class of bits decides: owner, else group, else other.
  // open/owned_no_owner_bits has mode 0066 and belongs to nobody, so its owner may not read what
  // others may. closed/public is 0644 and still out of reach, because closed is 0700 and nobody
  // cannot pass it. Root is not held by the bits, but a missing file is refused to root too.
  const AccessCase access_cases[] = {
    { "root_reads_0600", "root", READ, "open/secret", true },
    { "root_enters_0700", "root", ENTER, "closed", true },
    { "root_writes_0644", "root", WRITE, "open/public", true },
    { "nobody_reads_0644", "nobody", READ, "open/public", true },
    { "nobody_not_0600", "nobody", READ, "open/secret", false },
    { "nobody_not_through_0700", "nobody", READ, "closed/public", false },
    { "nobody_reads_by_group", "nobody", READ, "open/group", true },
    { "owner_bits_rule_the_owner", "nobody", READ, "open/owned_no_owner_bits", false },
    { "nobody_enters_0755", "nobody", ENTER, "open", true },
    { "nobody_not_0700", "nobody", ENTER, "closed", false },
    { "nobody_not_create_in_0755", "nobody", CREATE_IN, "open", false },
    { "nobody_creates_in_0777", "nobody", CREATE_IN, "shared", true },
    { "nobody_writes_0666", "nobody", WRITE, "open/writable", true },
    { "nobody_not_write_0644", "nobody", WRITE, "open/public", false },
    { "a_file_is_not_entered", "nobody", ENTER, "open/public", false },
    { "missing", "nobody", READ, "open/none", false },
    { "missing_for_root", "root", READ, "open/none", false },
  };

  // root:root directories 0755 "open", 0700 "closed", 0777 "shared"; in
  // them files of the modes named.
  class AccessTree
  {
  public:
    // Needs root for the chown calls. Modes are set with chmod because the umask does not touch
    // it, while 0666 or 0777 could come out smaller from a plain create. The temporary directory
    // itself is opened to 0755, or nobody would be stopped above all the paths under test.
    AccessTree ()
    {
      struct passwd const *nobody = ::getpwnam ("nobody");
      dir_.mkdir ("open");
      dir_.mkdir ("closed");
      dir_.mkdir ("shared");
      file ("open/secret", 0600);
      file ("open/public", 0644);
      file ("open/writable", 0666);
      file ("closed/public", 0644);
      // Mode 0640 with nobody's group: other has no bits, so reading can only be granted through
      // the group.
      std::string const group = file ("open/group", 0640);
      if (nobody)
        {
          ::chown (group.c_str (), 0, nobody->pw_gid);
          std::string const owned = file ("open/owned_no_owner_bits", 0066);
          ::chown (owned.c_str (), nobody->pw_uid, 0);
        }
      ::chmod (dir_.path ().c_str (), 0755);
      ::chmod ((dir_.path () + "/open").c_str (), 0755);
      ::chmod ((dir_.path () + "/closed").c_str (), 0700);
      ::chmod ((dir_.path () + "/shared").c_str (), 0777);
    }
    std::string path (const std::string &name) const { return dir_.path () + "/" + name; }

  private:
    std::string file (const std::string &name, unsigned mode)
    {
      std::string const p = dir_.write (name, "x");
      ::chmod (p.c_str (), mode);
      return p;
    }
    TempDir dir_;
  };

  // CREATE_IN leaves the switch for the last return, so the function ends in a return without
  // needing a default; the compiler can then warn when an enumerator is added and not handled.
  Access_Answer ask (const Server_User &u, What what, const std::string &path)
  {
    switch (what)
      {
      case READ: return u.may_read (path);
      case WRITE: return u.may_write (path);
      case ENTER: return u.may_enter (path);
      case CREATE_IN: break;
      }
    return u.may_create_in (path);
  }
}

class ServerUserAccess : public ::testing::TestWithParam<AccessCase>
{
};

TEST_P (ServerUserAccess, JudgedAsThatUser)
{
  if (::geteuid () != 0 || !::getpwnam ("nobody"))
    GTEST_SKIP () << "needs root and the user nobody";
  AccessCase const &c = GetParam ();
  AccessTree tree;
  Server_User const u = Server_User::look_up (c.user);
  ASSERT_TRUE (u.ok ()) << u.error ();
  Access_Answer const a = ask (u, c.what, tree.path (c.path));
  EXPECT_EQ (a.allowed, c.allowed) << a.why;
  // The test runs as root, so root is the tool's own user and the system is asked directly; nobody
  // is another user, for whom the mode bits are worked out.
  EXPECT_EQ (a.basis, c.user == "root" ? Access_Basis::access_call : Access_Basis::mode_bits);
  // The reason must be empty exactly when access is allowed: a refusal without one fails as well.
  EXPECT_EQ (a.why.empty (), c.allowed) << a.why;
}

INSTANTIATE_TEST_SUITE_P (Modes, ServerUserAccess, ::testing::ValuesIn (access_cases),
                          case_name<AccessCase>);

TEST (ServerUser, LooksTheUserUp)
{
  Server_User const own = Server_User::look_up ("");
  ASSERT_TRUE (own.ok ()) << own.error ();
  EXPECT_TRUE (own.is_tool_user ());
  EXPECT_EQ (own.uid (), ::geteuid ());

  struct passwd const *nobody = ::getpwnam ("nobody");
  if (!nobody)
    GTEST_SKIP () << "no user nobody";
  Server_User const u = Server_User::look_up ("nobody");
  ASSERT_TRUE (u.ok ());
  EXPECT_EQ (u.uid (), nobody->pw_uid);
  EXPECT_EQ (u.gid (), nobody->pw_gid);
  EXPECT_NE (std::find (u.groups ().begin (), u.groups ().end (), nobody->pw_gid),
             u.groups ().end ());
  EXPECT_EQ (u.is_tool_user (), nobody->pw_uid == ::geteuid ());
}

TEST (ServerUser, AnUnknownUserIsAnErrorWithItsName)
{
  // The escape ends before the u, which is no hexadecimal digit; a letter from a to f there would
  // be taken into it. The control byte must come back in the error as the four characters \x1b and
  // not raw.
  Server_User const u = Server_User::look_up ("zolm-no-such\x1buser");
  EXPECT_FALSE (u.ok ());
  EXPECT_NE (u.error ().find ("\"zolm-no-such\\x1buser\""), std::string::npos) << u.error ();
  Access_Answer const a = u.may_read ("/etc/passwd");
  EXPECT_FALSE (a.allowed);
  EXPECT_EQ (a.basis, Access_Basis::not_judged);
  EXPECT_EQ (a.why, u.error ());
}

TEST (ServerUser, PrivilegedPorts)
{
  // Stays 1024 if the file cannot be opened, since reading from a stream that failed to open
  // leaves the variable alone.
  unsigned start = 1024;
  std::ifstream ("/proc/sys/net/ipv4/ip_unprivileged_port_start") >> start;
  // With start at 0 no port is privileged, and start - 1 below would wrap around to a huge number.
  if (::geteuid () != 0 || !::getpwnam ("nobody") || start == 0)
    GTEST_SKIP () << "needs root, the user nobody and privileged ports";
  Server_User const root = Server_User::look_up ("root");
  Server_User const nobody = Server_User::look_up ("nobody");
  EXPECT_TRUE (root.may_bind (1).allowed);
  EXPECT_TRUE (nobody.may_bind (0).allowed);
  // The first port open to all: with 1024, nobody may bind 1024 but not 1023.
  EXPECT_TRUE (nobody.may_bind (start).allowed);
  Access_Answer const below = nobody.may_bind (start - 1);
  EXPECT_FALSE (below.allowed);
  EXPECT_NE (below.why.find ("ip_unprivileged_port_start"), std::string::npos) << below.why;
}

TEST (ServerUser, AnotherUserJudgedByOneNotRootIsAGuess)
{
  if (::geteuid () != 0 || !::getpwnam ("nobody"))
    GTEST_SKIP () << "needs root and the user nobody";
  AccessTree tree;
  struct passwd const *nobody = ::getpwnam ("nobody");
  int result[2];
  ASSERT_EQ (::pipe (result), 0);
  pid_t const pid = ::fork ();
  if (pid == 0)
    {
      // As nobody, judging root: "closed" cannot be looked into.
      char answer[4] = { 'x', 'x', 'x', 'x' };
      // setuid comes last because it gives up the right to the other two. If one of them fails,
      // the x letters stay and the comparison at the end shows "xxxx".
      if (::setgroups (0, 0) == 0 && ::setgid (nobody->pw_gid) == 0
          && ::setuid (nobody->pw_uid) == 0)
        {
          Server_User const root = Server_User::look_up ("root");
          // As nobody, the child can look at the mode of open/secret but not open it, so the
          // answer is a guess from the bits; it cannot reach closed/public at all, so that one is
          // not judged.
          Access_Answer const open = root.may_read (tree.path ("open/secret"));
          Access_Answer const closed = root.may_read (tree.path ("closed/public"));
          answer[0] = open.allowed ? 'A' : '-';
          answer[1] = open.basis == Access_Basis::mode_bits_guess ? 'G' : '-';
          answer[2] = closed.allowed ? 'A' : '-';
          answer[3] = closed.basis == Access_Basis::not_judged ? 'N' : '-';
        }
      // _exit follows and skips the destructors, so the child does not remove tree, which the
      // parent still holds, and gtest does not go on in two processes.
      ssize_t const ignored = ::write (result[1], answer, sizeof answer);
      (void) ignored;
      ::_exit (0);
    }
  ::close (result[1]);
  char answer[5] = {};
  // The parent has closed its own write end, so a child that dies without writing gives 0 here and
  // not an endless wait.
  EXPECT_EQ (::read (result[0], answer, 4), 4);
  ::close (result[0]);
  ::waitpid (pid, 0, 0);
  EXPECT_STREQ (answer, "AG-N");
}
