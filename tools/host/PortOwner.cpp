/*
 * Answers two opposite questions from one list of listening TCP sockets: which processes hold a
 * port, and which ports a process holds. Both public functions first have listeners() fill a
 * vector of Listener rows, then pick rows by address and port or by owner. On Windows a row
 * carries its process; on Linux it carries a socket inode, which is matched against the descriptor
 * links under /proc. Addresses of both families share one 16-byte form, so a single comparison
 * serves both. Nothing is kept between calls, and the tables and processes are read one after the
 * other, so an answer is a snapshot.
 */
#include "host/PortOwner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <ace/OS_NS_arpa_inet.h>
#include <ace/OS_NS_sys_socket.h>

#include "text/PrintableText.h"

#if defined(_WIN32)
#  include <winsock2.h>
#  include <ws2tcpip.h>
#  include <iphlpapi.h>
#  include <windows.h>
#  include "WideText.h"
#else
#  include <dirent.h>
#  include <fstream>
#  include <set>
#  include <sstream>
#  include <unistd.h>
#endif

namespace tao_args
{
  namespace
  {
    /// An address as 16 bytes: IPv4 as its IPv4-mapped IPv6 form.
    struct Address
    {
      // In network byte order; the default, all zero, is the IPv6 wildcard "::".
      unsigned char bytes[16] = {};

      // Tests for the mapped prefix, ten zero bytes and two 0xff. "::" is therefore not IPv4,
      // although its last four bytes look like 0.0.0.0.
      bool v4 () const
      {
        static const unsigned char prefix[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff };
        return std::memcmp (bytes, prefix, 12) == 0;
      }
      bool any () const
      {
        static const unsigned char zero[16] = {};
        return std::memcmp (bytes, zero, 16) == 0 || (v4 () && std::memcmp (bytes + 12, zero, 4) == 0);
      }
      bool operator== (const Address &o) const { return std::memcmp (bytes, o.bytes, 16) == 0; }

      static Address from_v4 (const void *four)
      {
        Address a;
        a.bytes[10] = a.bytes[11] = 0xff;
        std::memcpy (a.bytes + 12, four, 4);
        return a;
      }
      static Address from_v6 (const void *sixteen)
      {
        Address a;
        std::memcpy (a.bytes, sixteen, 16);
        return a;
      }

      std::string text () const
      {
        char out[64] = {};
        if (v4 ())
          ACE_OS::inet_ntop (AF_INET, bytes + 12, out, sizeof out);
        else
          ACE_OS::inet_ntop (AF_INET6, bytes, out, sizeof out);
        return out;
      }
    };

    bool parse_address (const std::string &text, Address &out, bool &any)
    {
      any = text.empty ();
      if (any)
        return true;
      unsigned char buffer[16];
      if (ACE_OS::inet_pton (AF_INET, text.c_str (), buffer) == 1)
        out = Address::from_v4 (buffer);
      else if (ACE_OS::inet_pton (AF_INET6, text.c_str (), buffer) == 1)
        out = Address::from_v6 (buffer);
      else
        return false;
      any = out.any ();
      return true;
    }

    // One row of a listener table, in the form both platforms fill. Of inode and pid just the
    // platform's own is set; the other stays 0.
    struct Listener
    {
      Address address;
      bool v6_table = false;   // from the IPv6 table: "::" there holds IPv4 too
      unsigned port = 0;
      unsigned long long inode = 0;  // Linux: the socket's inode
      long pid = 0;                  // Windows: the owning process
    };

    // Whether @a l holds @a port on @a wanted (@a any: on some address).
    bool holds (const Listener &l, const Address &wanted, bool any, unsigned port)
    {
      if (l.port != port)
        return false;
      if (any || l.address == wanted)
        return true;
      if (!l.address.any ())
        return false;
      // 0.0.0.0 holds IPv4 addresses; :: holds every address.
      return l.v6_table && !l.address.v4 () ? true : wanted.v4 ();
    }

#if !defined(_WIN32)
    // Appends the listening rows of one table to out. Failing to open the table is an error; a row
    // that does not parse is passed over.
    bool read_table (const char *path, bool v6, std::vector<Listener> &out, std::string &error)
    {
      std::ifstream in (path);
      if (!in)
        {
          // A host without IPv6 has no tcp6 table: no listeners there.
          if (v6 && errno == ENOENT)
            return true;
          error = std::string (path) + ": " + std::strerror (errno ? errno : EIO);
          return false;
        }
      std::string line;
      std::getline (in, line); // the heading
      while (std::getline (in, line))
        {
          std::istringstream fields (line);
          std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
          unsigned long long inode = 0;
          // The inode is the tenth column separated by blanks, so the nine before it must be read
          // even though most go unused.
          if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits
                >> uid >> timeout >> inode))
            continue;
          if (state != "0A") // TCP_LISTEN
            continue;
          // The place of the colon proves the address length, 8 hex digits for IPv4 and 32 for
          // IPv6, so the substr() calls below stay inside the text.
          size_t const colon = local.find (':');
          if (colon == std::string::npos || colon != (v6 ? 32u : 8u))
            continue;
          Listener l;
          l.v6_table = v6;
          // The port is plain hexadecimal, with no byte order to undo: "0100007F:1F90" gives
          // 0x1F90, which is 8080.
          l.port = static_cast<unsigned> (std::strtoul (local.substr (colon + 1).c_str (), 0, 16));
          l.inode = inode;
          // Words of 32 bits, each in this host's byte order.
          uint32_t words[4];
          // Storing each word as a native integer restores the network order of its bytes: on a
          // little-endian host 0100007F is laid down as 7f 00 00 01, or 127.0.0.1. For IPv4 just
          // the first word is set, and from_v4() reads no further.
          for (size_t w = 0; w < (v6 ? 4u : 1u); ++w)
            words[w] = static_cast<uint32_t> (std::strtoul (local.substr (w * 8, 8).c_str (), 0, 16));
          l.address = v6 ? Address::from_v6 (words) : Address::from_v4 (words);
          out.push_back (l);
        }
      return true;
    }

    // The IPv4 table goes first, which gives ports_held_by() its promised order. A failure there
    // ends the read with that table's error.
    bool listeners (std::vector<Listener> &out, std::string &error)
    {
      return read_table ("/proc/net/tcp", false, out, error)
             && read_table ("/proc/net/tcp6", true, out, error);
    }

    // The socket inodes of @a pid's descriptors; false when they cannot be read.
    bool socket_inodes (const std::string &pid, std::set<unsigned long long> &out, int &error)
    {
      std::string const dir = "/proc/" + pid + "/fd";
      DIR *d = ::opendir (dir.c_str ());
      if (!d)
        {
          // Saved at once, before another call can change errno; ports_held_by() tells a missing
          // process from a forbidden one by it.
          error = errno;
          return false;
        }
      while (struct dirent *e = ::readdir (d))
        {
          if (e->d_name[0] == '.')
            continue;
          char target[64];
          // readlink() writes no terminator, so one byte is held back for it. A descriptor closed
          // since readdir() named it fails here and is skipped.
          ssize_t const n = ::readlink ((dir + "/" + e->d_name).c_str (), target, sizeof target - 1);
          if (n <= 0)
            continue;
          target[n] = '\0';
          unsigned long long inode = 0;
          // A socket's link reads like "socket:[12345]"; the links of files and pipes do not match
          // the pattern and add nothing.
          if (std::sscanf (target, "socket:[%llu]", &inode) == 1)
            out.insert (inode);
        }
      ::closedir (d);
      return true;
    }

    // Each part is read on its own and stays empty when it cannot be had, so a process that ends
    // meanwhile, or hides its program file, still gives a holder with its PID.
    Port_Holder holder (const std::string &pid)
    {
      Port_Holder h;
      h.pid = std::strtol (pid.c_str (), 0, 10);
      std::ifstream comm ("/proc/" + pid + "/comm");
      std::getline (comm, h.program);
      char exe[4096];
      ssize_t const n = ::readlink (("/proc/" + pid + "/exe").c_str (), exe, sizeof exe - 1);
      if (n > 0)
        h.executable.assign (exe, static_cast<size_t> (n));
      return h;
    }

    // Picks the process directories out of /proc, where other entries have names such as "net" or
    // "self". An empty name is refused.
    bool all_digits (const char *name)
    {
      if (!*name)
        return false;
      for (; *name; ++name)
        if (*name < '0' || *name > '9')
          return false;
      return true;
    }
#else
    bool listeners (std::vector<Listener> &out, std::string &error)
    {
      for (int family : { AF_INET, AF_INET6 })
        {
          ULONG size = 0;
          std::vector<unsigned char> table;
          DWORD status;
          // The table may grow between the two calls: asked again until it fits.
          do
            {
              // The first round passes a size of 0 and learns the needed size from the call. One
              // byte is allocated even then, so that data() points at real storage.
              table.resize (size ? size : 1);
              status = ::GetExtendedTcpTable (table.data (), &size, FALSE, family,
                                              TCP_TABLE_OWNER_PID_LISTENER, 0);
            }
          while (status == ERROR_INSUFFICIENT_BUFFER);
          if (status != NO_ERROR)
            {
              // No IPv6 stack: no IPv6 listeners.
              if (family == AF_INET6 && status == ERROR_NOT_SUPPORTED)
                continue;
              error = "GetExtendedTcpTable failed (error " + std::to_string (status) + ")";
              return false;
            }
          if (family == AF_INET)
            {
              auto const *t = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID *> (table.data ());
              for (DWORD i = 0; i < t->dwNumEntries; ++i)
                {
                  Listener l;
                  l.address = Address::from_v4 (&t->table[i].dwLocalAddr);
                  // The port sits in the low 16 bits in network order: on a little-endian host
                  // 0x901F becomes 0x1F90, which is 8080.
                  l.port = ntohs (static_cast<u_short> (t->table[i].dwLocalPort));
                  l.pid = static_cast<long> (t->table[i].dwOwningPid);
                  out.push_back (l);
                }
            }
          else
            {
              auto const *t = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID *> (table.data ());
              for (DWORD i = 0; i < t->dwNumEntries; ++i)
                {
                  Listener l;
                  // holds() needs this to let a listener on "::" answer for IPv4 addresses as
                  // well.
                  l.v6_table = true;
                  l.address = Address::from_v6 (t->table[i].ucLocalAddr);
                  l.port = ntohs (static_cast<u_short> (t->table[i].dwLocalPort));
                  l.pid = static_cast<long> (t->table[i].dwOwningPid);
                  out.push_back (l);
                }
            }
        }
      return true;
    }

    Port_Holder holder (long pid)
    {
      Port_Holder h;
      h.pid = pid;
      // Set before the process is opened, so the name survives the early return when opening is
      // refused.
      if (pid == 4)
        h.program = "System";
      HANDLE process = ::OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                      static_cast<DWORD> (pid));
      if (!process)
        return h;
      wchar_t path[MAX_PATH * 4];
      // Counted in characters, not bytes, as the call expects.
      DWORD size = sizeof path / sizeof path[0];
      if (::QueryFullProcessImageNameW (process, 0, path, &size))
        {
          h.executable = ZolmWideText::to_utf8 (path);
          size_t const slash = h.executable.find_last_of ("\\/");
          h.program = slash == std::string::npos ? h.executable : h.executable.substr (slash + 1);
        }
      ::CloseHandle (process);
      return h;
    }
#endif
  }

  Port_Holding
  port_holders (const std::string &address, unsigned port)
  {
    Port_Holding out;
    Address wanted;
    bool any = false;
    if (!parse_address (address, wanted, any))
      {
        out.error = "\"" + printable (address) + "\" is not a numeric IPv4 or IPv6 address";
        return out;
      }
    std::vector<Listener> all;
    if (!listeners (all, out.error))
      return out;
    // From here the answer counts as good: a process that cannot be seen is told by
    // unknown_holder, not by an error.
    out.ok = true;
#if !defined(_WIN32)
    std::set<unsigned long long> wanted_inodes;
    for (auto const &l : all)
      if (holds (l, wanted, any, port))
        wanted_inodes.insert (l.inode);
    // Decided from the tables alone, so a port is reported held even when none of its processes
    // can be seen.
    out.held = !wanted_inodes.empty ();
    if (!out.held)
      return out;
    std::set<unsigned long long> found;
    DIR *proc = ::opendir ("/proc");
    if (proc)
      {
        while (struct dirent *e = ::readdir (proc))
          {
            if (!all_digits (e->d_name))
              continue;
            std::set<unsigned long long> inodes;
            int ignored = 0;
            if (!socket_inodes (e->d_name, inodes, ignored))
              continue;
            // A process may hold several of the wanted sockets, so it is added after the loop,
            // once. A socket shared by several processes lists each of them.
            bool holding = false;
            for (auto inode : inodes)
              if (wanted_inodes.count (inode))
                {
                  found.insert (inode);
                  holding = true;
                }
            if (holding)
              out.holders.push_back (holder (e->d_name));
          }
        ::closedir (proc);
      }
    // With two wanted inodes and one of them found in some process, 1 < 2 reports an unknown
    // holder. When /proc cannot be opened, found stays empty and the result is the same.
    out.unknown_holder = found.size () < wanted_inodes.size ();
#else
    for (auto const &l : all)
      if (holds (l, wanted, any, port))
        {
          out.held = true;
          // One process can own several matching rows, for example one in each family's table; it
          // is listed once.
          bool const seen = std::any_of (out.holders.begin (), out.holders.end (),
                                         [&l] (const Port_Holder &h) { return h.pid == l.pid; });
          if (!seen)
            out.holders.push_back (holder (l.pid));
        }
#endif
    std::sort (out.holders.begin (), out.holders.end (),
               [] (const Port_Holder &a, const Port_Holder &b) { return a.pid < b.pid; });
    return out;
  }

  Held_Ports
  ports_held_by (long pid)
  {
    Held_Ports out;
    std::vector<Listener> all;
    if (!listeners (all, out.error))
      return out;
#if !defined(_WIN32)
    std::set<unsigned long long> inodes;
    int error = 0;
    if (!socket_inodes (std::to_string (pid), inodes, error))
      {
        // ENOENT means that /proc has no such directory. Other errors come from a process that
        // exists, and EACCES adds the advice on whom to run as.
        out.error = error == ENOENT ? "no process has PID " + std::to_string (pid)
                    : "the descriptors of PID " + std::to_string (pid) + " cannot be read: "
                        + std::strerror (error)
                        + (error == EACCES ? " (run as root, or as the process's user)" : "");
        return out;
      }
    for (auto const &l : all)
      if (inodes.count (l.inode))
        out.ports.push_back (Listening_Port{ l.address.text (), l.port });
#else
    for (auto const &l : all)
      if (l.pid == pid)
        out.ports.push_back (Listening_Port{ l.address.text (), l.port });
#endif
    // Set last, so each early return above leaves ok false with its error.
    out.ok = true;
    return out;
  }
}
