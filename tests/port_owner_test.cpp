// Who holds a listening port: real sockets on loopback, this process's and
// a child's, found through the real /proc.
#include <gtest/gtest.h>

#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/PortOwner.h"
#include "TestSupport.h"

using namespace zolm_test;
using namespace tao_args;

namespace
{
  /// A TCP socket bound to @a address (IPv4 or IPv6 text) on a port the
  /// system picks, listening when @a listen.
  class Socket
  {
  public:
    // A failure at any step leaves port () at 0, which is how callers learn of it; a descriptor
    // already opened is still closed by the destructor. A colon in the address selects IPv6.
    Socket (const std::string &address, bool listen = true)
    {
      // Zeroed, so the port in it is 0 and bind lets the system choose a free one.
      sockaddr_storage sa = {};
      socklen_t size = 0;
      bool const v6 = address.find (':') != std::string::npos;
      if (v6)
        {
          auto *a = reinterpret_cast<sockaddr_in6 *> (&sa);
          a->sin6_family = AF_INET6;
          ::inet_pton (AF_INET6, address.c_str (), &a->sin6_addr);
          // bind gets the size of the family's own structure, not that of the storage; getsockname
          // later takes the same variable as the room it may fill.
          size = sizeof *a;
        }
      else
        {
          auto *a = reinterpret_cast<sockaddr_in *> (&sa);
          a->sin_family = AF_INET;
          ::inet_pton (AF_INET, address.c_str (), &a->sin_addr);
          size = sizeof *a;
        }
      fd_ = ::socket (v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
      if (fd_ < 0 || ::bind (fd_, reinterpret_cast<sockaddr *> (&sa), size) != 0
          || (listen && ::listen (fd_, 1) != 0))
        return;
      ::getsockname (fd_, reinterpret_cast<sockaddr *> (&sa), &size);
      // The port is in network byte order, and its place depends on the family.
      port_ = ntohs (v6 ? reinterpret_cast<sockaddr_in6 *> (&sa)->sin6_port
                        : reinterpret_cast<sockaddr_in *> (&sa)->sin_port);
    }
    ~Socket () { close (); }
    Socket (const Socket &) = delete;
    Socket &operator= (const Socket &) = delete;

    // Resetting the descriptor makes a second call do nothing, so the destructor after an explicit
    // close cannot close a number reused since. The port stays readable, and tests ask about it
    // after closing.
    void close ()
    {
      if (fd_ >= 0)
        ::close (fd_);
      fd_ = -1;
    }
    unsigned port () const { return port_; }

  private:
    int fd_ = -1;
    unsigned port_ = 0;
  };

  // The name as the kernel keeps it, cut to 15 characters, so a long test program name still
  // compares equal to what /proc gives.
  std::string own_program ()
  {
    std::string comm;
    std::getline (std::ifstream ("/proc/self/comm"), comm);
    return comm;
  }

  // Each holder as "PID program", so that a failed comparison prints who was found.
  Strings holders_of (const Port_Holding &h)
  {
    Strings out;
    for (auto const &p : h.holders)
      out.push_back (std::to_string (p.pid) + " " + p.program);
    return out;
  }

  // Address and port have to match in the same entry.
  bool has_port (const Held_Ports &held, const std::string &address, unsigned port)
  {
    for (auto const &p : held.ports)
      if (p.address == address && p.port == port)
        return true;
    return false;
  }

  struct HoldCase
  {
    const char *name;
    std::string listener;  // the address this process listens on
    // Empty asks about the port at any address.
    std::string asked;     // the address asked about
    bool held;
  };
  void PrintTo (const HoldCase &c, std::ostream *os) { *os << c.name; }

  // The rows with a "::" listener that expect IPv4 to be held rest on Linux's default for IPv6
  // sockets, as Socket does not set IPV6_V6ONLY.
  const HoldCase hold_cases[] = {
    { "same_address", "127.0.0.1", "127.0.0.1", true },
    { "any_address_asked", "127.0.0.1", "", true },
    { "wildcard_asked", "127.0.0.1", "0.0.0.0", true },
    { "ipv6_wildcard_asked", "127.0.0.1", "::", true },
    { "another_loopback_address", "127.0.0.1", "127.0.0.2", false },
    { "ipv6_loopback_is_another_address", "127.0.0.1", "::1", false },
    { "ipv4_mapped_form", "127.0.0.1", "::ffff:127.0.0.1", true },
    { "wildcard_holds_every_address", "0.0.0.0", "127.0.0.2", true },
    { "ipv4_wildcard_not_ipv6", "0.0.0.0", "::1", false },
    { "ipv6_wildcard_holds_ipv4_too", "::", "127.0.0.1", true },
    { "ipv6_wildcard_holds_ipv6", "::", "::1", true },
  };
}

class PortHolding : public ::testing::TestWithParam<HoldCase>
{
};

TEST_P (PortHolding, AListenerHoldsItsAddressOrEveryAddress)
{
  HoldCase const &c = GetParam ();
  Socket listener (c.listener);
  // Only an IPv6 listener may be missing; one on IPv4 that cannot be opened fails the assertion
  // below.
  if (listener.port () == 0 && c.listener.find (':') != std::string::npos)
    GTEST_SKIP () << "no IPv6 on this host";
  ASSERT_NE (listener.port (), 0u);
  Port_Holding const h = port_holders (c.asked, listener.port ());
  ASSERT_TRUE (h.ok) << h.error;
  EXPECT_EQ (h.held, c.held);
  // Exactly one holder, this process, is expected.
  if (c.held)
    EXPECT_EQ (holders_of (h), (Strings{ std::to_string (::getpid ()) + " " + own_program () }));
  else
    EXPECT_TRUE (h.holders.empty ());
  EXPECT_FALSE (h.unknown_holder);
}

INSTANTIATE_TEST_SUITE_P (Addresses, PortHolding, ::testing::ValuesIn (hold_cases),
                          case_name<HoldCase>);

TEST (PortOwner, AHolderCarriesItsProgramFile)
{
  Socket listener ("127.0.0.1");
  Port_Holding const h = port_holders ("127.0.0.1", listener.port ());
  ASSERT_EQ (h.holders.size (), 1u);
  char exe[4096];
  // readlink writes no terminating NUL, so the string is built from the length it returns.
  ssize_t const n = ::readlink ("/proc/self/exe", exe, sizeof exe);
  ASSERT_GT (n, 0);
  EXPECT_EQ (h.holders[0].executable, std::string (exe, static_cast<size_t> (n)));
}

TEST (PortOwner, APortNobodyHolds)
{
  // Bound and closed, never listening: free now.
  unsigned port = 0;
  {
    // Lives only in this block, while the port number outlives it for the second question.
    Socket bound ("127.0.0.1", false);
    port = bound.port ();
    Port_Holding const h = port_holders ("127.0.0.1", bound.port ());
    EXPECT_FALSE (h.held) << "a bound socket that does not listen holds no listening port";
  }
  Port_Holding const h = port_holders ("", port);
  ASSERT_TRUE (h.ok) << h.error;
  EXPECT_FALSE (h.held);
  EXPECT_TRUE (h.holders.empty ());
  EXPECT_FALSE (h.unknown_holder);
}

TEST (PortOwner, ANameIsNotAnAddress)
{
  // The name ends in a raw escape byte; the error must show it as the four characters \x1b.
  Port_Holding const h = port_holders ("localhost\x1b", 9100);
  EXPECT_FALSE (h.ok);
  EXPECT_NE (h.error.find ("localhost\\x1b"), std::string::npos) << h.error;
}

namespace
{
  /// A child process listening on 127.0.0.1 until it is told to end.
  class ListeningChild
  {
  public:
    // Returns once the child has sent its port, so the listener is open by then. The ready pipe
    // carries the port; the end pipe carries no data and keeps the child alive until the parent
    // closes it. The child closes its own copy of that write end, or its read would never meet the
    // end of the pipe.
    ListeningChild ()
    {
      int ready[2], end[2];
      if (::pipe (ready) != 0 || ::pipe (end) != 0)
        return;
      pid_ = ::fork ();
      if (pid_ == 0)
        {
          ::close (ready[0]);
          ::close (end[1]);
          // Opened after the fork, so the parent never has this descriptor and the child alone
          // holds the port.
          Socket s ("127.0.0.1");
          unsigned const port = s.port ();
          if (::write (ready[1], &port, sizeof port) != sizeof port)
            ::_exit (1);
          char c;
          // Blocks until the parent's end closes, which also happens if the parent dies. _exit
          // then leaves without running the exit handlers copied from the test program.
          while (::read (end[0], &c, 1) > 0)
            ;
          ::_exit (0);
        }
      ::close (ready[1]);
      ::close (end[0]);
      end_ = end[1];
      // A child that ends without writing gives a short read here, not a hang, because the parent
      // has closed its own copy of the write end.
      if (::read (ready[0], &port_, sizeof port_) != sizeof port_)
        port_ = 0;
      ::close (ready[0]);
    }
    ~ListeningChild ()
    {
      // Closing comes before waiting: the other way round, the child would stay in its read and
      // waitpid would not return.
      if (end_ >= 0)
        ::close (end_);
      if (pid_ > 0)
        ::waitpid (pid_, 0, 0);
    }

    pid_t pid () const { return pid_; }
    unsigned port () const { return port_; }

  private:
    pid_t pid_ = -1;
    int end_ = -1;
    unsigned port_ = 0;
  };
}

TEST (PortOwner, FindsAChildProcessAndTheChildsPorts)
{
  ListeningChild child;
  ASSERT_GT (child.pid (), 0);
  ASSERT_NE (child.port (), 0u);
  Port_Holding const h = port_holders ("127.0.0.1", child.port ());
  ASSERT_TRUE (h.ok) << h.error;
  EXPECT_TRUE (h.held);
  // The child was forked without an exec, so it bears this program's name.
  EXPECT_EQ (holders_of (h), (Strings{ std::to_string (child.pid ()) + " " + own_program () }));

  Held_Ports const held = ports_held_by (child.pid ());
  ASSERT_TRUE (held.ok) << held.error;
  // A listening socket open in this process at the fork would be inherited and counted too, so
  // none may be opened before the child.
  EXPECT_EQ (held.ports.size (), 1u);
  EXPECT_TRUE (has_port (held, "127.0.0.1", child.port ()));
  // Not this process's.
  EXPECT_FALSE (has_port (ports_held_by (::getpid ()), "127.0.0.1", child.port ()));
}

TEST (PortOwner, PortsHeldByThisProcess)
{
  Socket v4 ("127.0.0.1");
  Socket any ("0.0.0.0");
  Held_Ports const held = ports_held_by (::getpid ());
  ASSERT_TRUE (held.ok) << held.error;
  EXPECT_TRUE (has_port (held, "127.0.0.1", v4.port ()));
  EXPECT_TRUE (has_port (held, "0.0.0.0", any.port ()));
  // The same number is asked about again, now that nothing here listens on it.
  v4.close ();
  EXPECT_FALSE (has_port (ports_held_by (::getpid ()), "127.0.0.1", v4.port ()));
}

TEST (PortOwner, NoSuchProcess)
{
  // Beyond the kernel's largest PID.
  Held_Ports const held = ports_held_by (1L << 30);
  // 1L << 30 is 1073741824, while 64-bit Linux allows PIDs up to 4194304.
  EXPECT_FALSE (held.ok);
  EXPECT_NE (held.error.find ("no process has PID"), std::string::npos) << held.error;
}

TEST (PortOwner, AnotherUsersListenerIsHeldByAnUnknownHolder)
{
  // Only root can switch to another user, so elsewhere the test is skipped.
  if (::geteuid () != 0)
    GTEST_SKIP () << "needs root, to look as another user";
  struct passwd const *nobody = ::getpwnam ("nobody");
  ASSERT_TRUE (nobody);
  Socket listener ("127.0.0.1");
  // A failed expectation in the forked child would not reach this process's results, so the child
  // sends its findings through a pipe for the parent to check.
  int result[2];
  ASSERT_EQ (::pipe (result), 0);
  pid_t const pid = ::fork ();
  if (pid == 0)
    {
      // As nobody, without the copy of the socket fork gave: the parent's
      // descriptors are hidden.
      listener.close ();
      // Stays "xxx" if the switch of user fails, which tells that apart from a wrong finding.
      char answer[3] = { 'x', 'x', 'x' };
      // The group goes first: after setuid the process no longer has the right to change it.
      if (::setgid (nobody->pw_gid) == 0 && ::setuid (nobody->pw_uid) == 0)
        {
          Port_Holding const h = port_holders ("127.0.0.1", listener.port ());
          answer[0] = h.held ? 'H' : '-';
          answer[1] = h.unknown_holder ? 'U' : '-';
          answer[2] = h.holders.empty () ? '0' : '1';
        }
      ssize_t const ignored = ::write (result[1], answer, sizeof answer);
      (void) ignored;
      ::_exit (0);
    }
  ::close (result[1]);
  // One byte more than is read, zeroed, so the answer ends in a NUL for the string comparison.
  char answer[4] = {};
  EXPECT_EQ (::read (result[0], answer, 3), 3);
  ::close (result[0]);
  ::waitpid (pid, 0, 0);
  // Held, by an unknown holder, with no holder listed.
  EXPECT_STREQ (answer, "HU0");
}
