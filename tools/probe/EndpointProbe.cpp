#include "probe/EndpointProbe.h"

#include <cctype>
#include <memory>
#include <vector>

#include "ace/INET_Addr.h"
#include "ace/OS_NS_errno.h"
#include "ace/OS_NS_string.h"
#include "ace/OS_NS_unistd.h"
#include "ace/SOCK_Acceptor.h"

#include "text/AddressText.h"
#include "host/HostLookup.h"
#include "host/LocalAddresses.h"
#include "host/PortOwner.h"
#include "host/PortPrivilege.h"
#include "text/PrintableText.h"
#include "SettingsTable.h"

namespace tao_args
{

namespace
{
  // The ORB's acceptor asks for SO_REUSEADDR, so a port left in TIME_WAIT
  // binds; on Windows that option would let the bind take a port in use.
#if defined (ACE_WIN32)
  const int reuse_addr = 0;
#else
  const int reuse_addr = 1;
#endif

  std::string at (const std::string &address, unsigned port)
  {
    return address.empty () ? "port " + std::to_string (port) + " on every address"
                            : with_port (address, port);
  }

  /// Who holds a port the probe could not bind.
  struct Holders
  {
    bool replaced = false; ///< only the instance being replaced holds it
    std::string who;       ///< " (PID 4211, server)", or empty when nobody can be named
  };

  Holders holders_of (const std::string &address, unsigned port, long replacing)
  {
    Holders h;
    Port_Holding const held = port_holders (address, port);
    if (!held.ok || !held.held)
      return h;
    std::string names;
    bool all_replaced = !held.unknown_holder;
    for (auto const &p : held.holders)
      {
        // A descriptor this tool inherited from its parent is the parent's.
        if (p.pid == static_cast<long> (ACE_OS::getpid ()))
          continue;
        names += (names.empty () ? "" : ", ") + std::string ("PID ") + std::to_string (p.pid)
                 + (p.program.empty () ? "" : " " + printable (p.program));
        all_replaced = all_replaced && p.pid == replacing;
      }
    if (held.unknown_holder)
      names += (names.empty () ? "" : ", ") + std::string ("a process not named to this user");
    h.replaced = replacing != 0 && all_replaced && !names.empty ();
    if (!names.empty ())
      h.who = " (" + names + ")";
    return h;
  }
}

/// The sockets of the endpoints probed so far, kept open as the ORB keeps
/// its acceptors, so that a later endpoint meets them.
struct HeldEndpoints
{
  struct Held
  {
    std::string address; // numeric; empty: every address
    unsigned port;
    std::string subject;
  };
  std::vector<std::unique_ptr<ACE_SOCK_Acceptor> > sockets;
  std::vector<Held> held;

  ~HeldEndpoints ()
  {
    for (auto &s : sockets)
      s->close ();
  }

  // The endpoint already holding @a port where @a address overlaps it.
  const Held *holder (const std::string &address, unsigned port) const
  {
    for (auto const &h : held)
      if (h.port == port && (h.address == address || h.address.empty () || address.empty ()))
        return &h;
    return 0;
  }

  // Binds and listens on @a port of @a address (numeric; empty: every
  // address) and keeps the socket; 0 or the errno of the failure.
  int bind (const std::string &address, unsigned port, const std::string &subject)
  {
    auto acceptor = std::make_unique<ACE_SOCK_Acceptor> ();
    ACE_INET_Addr where;
    int made = -1;
    if (address.empty ())
      {
        // Both families when the system has IPv6, as the ORB listens.
        made = where.set (static_cast<u_short> (port), "::", 1, AF_INET6);
        if (made == 0 && acceptor->open (where, reuse_addr, AF_INET6) == 0)
          return keep (std::move (acceptor), address, port, subject);
        int const error = errno;
        if (made == 0 && error != EAFNOSUPPORT)
          return error;
        made = where.set (static_cast<u_short> (port), static_cast<ACE_UINT32> (INADDR_ANY));
      }
    else
      made = where.set (static_cast<u_short> (port), address.c_str (), 1,
                        address.find (':') != std::string::npos ? AF_INET6 : AF_INET);
    if (made != 0)
      return EADDRNOTAVAIL;
    if (acceptor->open (where, reuse_addr, where.get_type ()) != 0)
      return errno;
    return keep (std::move (acceptor), address, port, subject);
  }

private:
  int keep (std::unique_ptr<ACE_SOCK_Acceptor> acceptor, const std::string &address,
            unsigned port, const std::string &subject)
  {
    sockets.push_back (std::move (acceptor));
    held.push_back (Held{ address, port, subject });
    return 0;
  }
};

namespace
{
// Binds @a port of @a address as @a hold binds it. A port another process
// holds gives EADDRINUSE with @a who naming its holders; one only the
// instance being replaced (@a replacing) holds counts as bound, and
// @a note says so. A port an earlier endpoint of the vector holds is the
// static rules' to judge.
int bind_or_replaced (HeldEndpoints &hold, const std::string &address, unsigned port,
                      const std::string &subject, long replacing, std::string &note,
                      std::string &who)
{
  who.clear ();
  int const error = hold.bind (address, port, subject);
  if (error != EADDRINUSE || hold.holder (address, port))
    return error;
  Holders const h = holders_of (address, port, replacing);
  if (!h.replaced)
    {
      who = h.who;
      return error;
    }
  note = " (held now by the instance being replaced" + h.who + ": free once it stops)";
  return 0;
}

// One address of an endpoint the static rules passed: whether this host
// has the address and whether a port of it can be bound now.
Finding
probe_one (const Endpoint &e, const EndpointAddress &address, const ACE_Time_Value &timeout,
           long replacing, HeldEndpoints &hold)
{
  Finding f;
  f.subject = "endpoint " + e.text;
  if (e.addresses.size () > 1)
    f.subject += " (" + (address.host.empty () ? std::string ("every address") : address.host) + ")";
  f.port = address.port;
  auto finish = [&f] (Code result, const std::string &words,
                      const std::string &fix = std::string ()) {
    f.code = result;
    f.message = words;
    f.fix = fix;
    return f;
  };

  // Where the ORB will listen, in words: "127.0.0.1 is this host's".
  std::string where;
  std::string const &host = address.host;
  if (host.empty ())
    where = "every address of this host";
  else if (is_numeric_address (host))
    {
      f.address = host;
      where = host + " is this host's";
    }
  else
    {
      Lookup const lookup = look_up (host, 0, timeout);
      if (lookup.result == LookupResult::TIMED_OUT)
        return finish (Code::unresolved,
                       "the name " + host + " did not resolve within " + seconds_text (timeout),
                       "check the name and the resolver");
      if (lookup.result == LookupResult::NOT_FOUND)
        return finish (Code::unresolved,
                       "the name " + host + " does not resolve (" + lookup.why + ")",
                       "correct the name");
      // The first address, as the ORB takes it.
      f.address = numeric (lookup.addresses.front ());
      if (!is_local_address (f.address))
        return finish (Code::address_elsewhere,
                       host + " is " + f.address + ", not an address of this host: the "
                                                   "ORB cannot listen there",
                       "listen on an address of this host");
      where = host + " is " + f.address + ", this host's";
    }

  // With a span the ORB takes the first port of it that is free.
  std::vector<unsigned> const span = e.ports (address);
  unsigned bound_port = 0;
  int error = 0;
  std::string replaced; // the note for a port the replaced instance frees
  std::string who;      // the holders of the last port found in use
  if (address.port == 0)
    bound_port = 0;
  else
    for (unsigned port : span)
      {
        error = bind_or_replaced (hold, f.address, port, f.subject, replacing, replaced, who);
        if (error == 0)
          {
            bound_port = port;
            break;
          }
        if (error != EADDRINUSE)
          break;
      }
  if (address.port != 0 && bound_port == 0)
    {
      unsigned const port = span.size () == 1 ? address.port : span.back ();
      std::string const which =
        span.size () == 1 ? at (f.address, port)
                          : at (f.address, address.port) + " to " + std::to_string (span.back ());
      if (error == EADDRINUSE)
        {
          // The static rules have judged the ports the vector holds twice.
          return finish (Code::in_use,
                         which + (span.size () == 1 ? " is" : " are all")
                           + " in use by another process" + who,
                         replacing ? "stop it, or choose another port"
                                   : "stop it, or choose another port; when it is the "
                                     "instance this start replaces, give --replacing PID");
        }
      if (error == EACCES)
        return finish (Code::not_permitted, which + " needs privileges to be bound",
                       "choose a port of " + std::to_string (first_unprivileged_port ())
                         + " or above (net.ipv4.ip_unprivileged_port_start)");
      if (error == EADDRNOTAVAIL)
        return finish (Code::address_elsewhere,
                       which + " cannot be bound: the address is not this host's",
                       "listen on an address of this host");
      return finish (Code::cannot_bind,
                     which + " cannot be bound: " + ACE_OS::strerror (error));
    }
  f.port = bound_port;

  std::string bound = bound_port == 0 ? "port 0: the system picks a free port"
                                      : "port " + std::to_string (bound_port)
                                          + (replaced.empty () ? " can be bound now" : replaced);
  if (bound_port != 0 && bound_port != address.port)
    bound += " (the first free one of the span from " + std::to_string (address.port) + ")";
  if (e.ssl_port && *e.ssl_port != 0)
    {
      std::string ssl_replaced, ssl_who;
      int const ssl_error = bind_or_replaced (hold, f.address, *e.ssl_port, f.subject + " (SSL)",
                                              replacing, ssl_replaced, ssl_who);
      if (ssl_error == EADDRINUSE)
        return finish (Code::in_use,
                       at (f.address, *e.ssl_port) + ", the SSL port, is in use by another process"
                         + ssl_who,
                       "stop it, or choose another SSL port");
      if (ssl_error != 0)
        return finish (Code::cannot_bind,
                       at (f.address, *e.ssl_port) + ", the SSL port, cannot be bound: "
                         + ACE_OS::strerror (ssl_error));
      bound += "; SSL port " + std::to_string (*e.ssl_port)
               + (ssl_replaced.empty () ? " can be bound now" : ssl_replaced);
    }
  else if (e.ssl_port)
    bound += "; SSL port 0: the system picks a free port";
  return finish (Code::bindable, where + "; " + bound);
}
}

std::vector<Finding>
probe_endpoints (const Deployment &d, const Verdicts &verdicts, const ACE_Time_Value &timeout,
                 long replacing)
{
  HeldEndpoints hold;
  std::vector<Finding> found;
  for (size_t i = 0; i < d.endpoints.size (); ++i)
    {
      VectorEndpoint const &v = d.endpoints[i];
      Endpoint const &e = v.endpoint;
      // Rejected by the static rules, or a protocol not judged here.
      if (verdicts.failed (Fact::endpoint, i) || e.protocol != "iiop" || !e.why.empty ())
        continue;
      ElementOrigin const o = v.index < d.origins.size () ? d.origins[v.index] : ElementOrigin ();
      for (auto const &a : e.addresses)
        {
          Finding f = probe_one (e, a, timeout, replacing, hold);
          f.file = o.file;
          f.line = o.line;
          found.push_back (f);
        }
    }
  return found;
}
}
