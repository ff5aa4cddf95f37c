// PORT OWNER: which process holds a listening TCP port on this host
//
// Finds the listeners on a port that hold a given address, and the
// processes that own them, as far as this user can see them: so that "in
// use" can say by whom ("held by PID 4211, zolm_server"), and so that an
// instance about to be replaced (--replacing PID) can have its ports
// counted free.
//
// Linux: the LISTEN entries of /proc/net/tcp and /proc/net/tcp6, then the
// /proc/PID/fd links to their sockets; the program from /proc/PID/comm and
// /proc/PID/exe. A process of another user hides its descriptors from a
// user that is not root: its port is still seen held, by an unknown
// holder. Windows: GetExtendedTcpTable's listeners with their owning PID,
// the program from QueryFullProcessImageNameW.
//
// A listener on the wildcard address holds the port of every address of
// its family; one on :: holds the IPv4 addresses too (Linux's default,
// net.ipv6.bindv6only=0).
#ifndef ZOLM_ARGS_HOST_PORT_OWNER_H
#define ZOLM_ARGS_HOST_PORT_OWNER_H

#include <string>
#include <vector>

namespace tao_args
{
  /// A process that holds a listening socket.
  struct Port_Holder
  {
    long pid = 0;
    std::string program;     ///< its name (Linux: comm, at most 15 bytes); may be empty
    std::string executable;  ///< its program file, UTF-8; empty when it cannot be read
  };

  /// What holds a port.
  struct Port_Holding
  {
    bool ok = false;        ///< false: the listener tables could not be read (error says why)
    std::string error;
    bool held = false;      ///< a listener holds the address's port
    std::vector<Port_Holder> holders;  ///< the holders seen, by PID, each once
    bool unknown_holder = false;       ///< a listener whose process cannot be seen by this user
  };

  /// The holders of TCP @a port on @a address: an IPv4 or IPv6 address as
  /// text, or "", "0.0.0.0" or "::" for any address (then every listener
  /// on the port counts). A listener on the address itself or on its
  /// family's wildcard holds it. An address that is not numeric gives
  /// ok == false.
  Port_Holding port_holders (const std::string &address, unsigned port);

  /// A listening socket.
  struct Listening_Port
  {
    std::string address;   ///< numeric: "127.0.0.1", "::", "0.0.0.0"
    unsigned port = 0;
  };

  /// What listening ports @a pid holds.
  struct Held_Ports
  {
    bool ok = false;        ///< false: the process or its sockets cannot be seen (error says why)
    std::string error;
    std::vector<Listening_Port> ports;  ///< in the tables' order; IPv4 first
  };

  /// The listening TCP ports process @a pid holds: those an instance that
  /// is replaced gives up when it stops.
  Held_Ports ports_held_by (long pid);
}

#endif
