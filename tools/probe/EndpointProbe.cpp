#include "EndpointProbe.h"

#include <cctype>
#include <memory>
#include <vector>

#include "ace/INET_Addr.h"
#include "ace/OS_NS_errno.h"
#include "ace/OS_NS_string.h"
#include "ace/SOCK_Acceptor.h"

#include "AddressText.h"
#include "HostLookup.h"
#include "LocalAddresses.h"
#include "SettingsTable.h"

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

bool
parse_endpoint (const std::string &text, ListenEndpoint &endpoint, std::string &why)
{
  std::string const scheme = "iiop://";
  if (zolm::lower_case (text.substr (0, scheme.size ())) != scheme)
    {
      why = "not an iiop:// endpoint";
      return false;
    }
  std::string rest = text.substr (scheme.size ());
  size_t const at_sign = rest.find ('@');
  if (at_sign != std::string::npos && at_sign < rest.find ('/'))
    rest = rest.substr (at_sign + 1);
  ListenEndpoint e;
  size_t const options = rest.find ('/');
  std::string const address = rest.substr (0, options);
  if (address.find (',') != std::string::npos)
    {
      why = "a list of addresses; give each its own -ORBEndpoint";
      return false;
    }
  std::string port_text;
  if (!split_host_port (address, e.host, port_text, why, "iiop://[ADDRESS]:PORT"))
    return false;
  if (!port_text.empty () && !port_number (port_text, e.port))
    {
      why = "the port \"" + port_text + "\" is not a number from 0 to 65535";
      return false;
    }
  if (options != std::string::npos)
    {
      std::string const list = rest.substr (options + 1);
      for (size_t start = 0; start <= list.size ();)
        {
          size_t end = list.find ('&', start);
          if (end == std::string::npos)
            end = list.size ();
          std::string const option = list.substr (start, end - start);
          std::string const name = "ssl_port=";
          if (option.compare (0, name.size (), name) == 0)
            {
              unsigned ssl = 0;
              if (!port_number (option.substr (name.size ()), ssl))
                {
                  why = "the SSL port \"" + option.substr (name.size ())
                        + "\" is not a number from 0 to 65535";
                  return false;
                }
              e.ssl_port = ssl;
            }
          start = end + 1;
        }
    }
  endpoint = e;
  return true;
}

std::vector<std::string>
split_endpoints (const std::string &value)
{
  std::vector<std::string> out;
  for (size_t start = 0; start <= value.size ();)
    {
      size_t end = value.find (';', start);
      if (end == std::string::npos)
        end = value.size ();
      std::string const one = value.substr (start, end - start);
      start = end + 1;
      if (one.empty ())
        continue;
      size_t const scheme = one.find ("://");
      size_t const options = one.find ('/', scheme == std::string::npos ? 0 : scheme + 3);
      std::string const head = scheme == std::string::npos ? "" : one.substr (0, scheme + 3);
      std::string const list = one.substr (head.size (), options - head.size ());
      std::string const tail = options == std::string::npos ? "" : one.substr (options);
      if (scheme == std::string::npos || list.find (',') == std::string::npos)
        {
          out.push_back (one);
          continue;
        }
      for (size_t from = 0; from <= list.size ();)
        {
          size_t to = list.find (',', from);
          if (to == std::string::npos)
            to = list.size ();
          out.push_back (head + list.substr (from, to - from) + tail);
          from = to + 1;
        }
    }
  return out;
}

namespace
{
Finding
probe_one (const std::string &text, const OrbStart &orb, const ACE_Time_Value &timeout,
           HeldEndpoints &hold)
{
  Finding f;
  f.file = "endpoint " + text;
  auto finish = [&f] (bool ok, const char *result, const std::string &words) {
    f.severity = ok ? Severity::ok : Severity::error;
    f.code = result;
    f.message = words;
    return f;
  };
  if (zolm::lower_case (text.substr (0, 7)) != "iiop://")
    return finish (true, "not-judged", "not an iiop endpoint: not judged by the probe");
  ListenEndpoint e;
  std::string why;
  if (!parse_endpoint (text, e, why))
    return finish (false, "bad-endpoint", "cannot be read: " + why);
  f.port = e.port;
  // Which factory opens an iiop endpoint: SSLIOP's serves plain IIOP too,
  // and with IIOP's beside it both take it.
  if (e.ssl_port && !orb.ssliop)
    return finish (false, "no-ssliop",
                   "/ssl_port= needs the SSLIOP factory, and the service configuration does "
                   "not load it: the ORB cannot open the endpoint (BAD_PARAM); load "
                   "SSLIOP_Factory in the file -ORBSvcConf names, or drop /ssl_port=");
  if (orb.ssliop && orb.iiop && e.ssl_port)
    return finish (false, "two-factories",
                   "the service configuration loads IIOP_Factory beside SSLIOP_Factory, and "
                   "the IIOP factory does not know /ssl_port=: the ORB cannot open the "
                   "endpoint (BAD_PARAM minor 14, \"IIOP endpoint has 1 unknown options\"); "
                   "remove -ORBProtocolFactory IIOP_Factory: SSLIOP_Factory serves plain IIOP "
                   "too");
  if (orb.ssliop && orb.iiop && e.port != 0)
    return finish (false, "two-factories",
                   "the service configuration loads IIOP_Factory beside SSLIOP_Factory, and "
                   "both open this endpoint: the second fails (BAD_PARAM minor 62, address "
                   "in use); remove -ORBProtocolFactory IIOP_Factory: SSLIOP_Factory serves "
                   "plain IIOP too");

  // Where the ORB will listen, in words: "127.0.0.1 is this host's".
  std::string where;
  if (e.host.empty ())
    where = "every address of this host";
  else if (is_numeric_address (e.host))
    {
      f.address = e.host;
      if (!is_local_address (e.host))
        return finish (false, "not-local",
                       e.host + " is not an address of this host: the ORB cannot listen "
                                "there; correct [NameService] ListenIpAddrs");
      where = e.host + " is this host's";
    }
  else
    {
      Lookup const lookup = look_up (e.host, 0, timeout);
      if (lookup.result == LookupResult::TIMED_OUT)
        return finish (false, "unresolved", "the name " + e.host + " did not resolve within "
                                              + seconds_text (timeout)
                                              + "; check the name and the resolver");
      if (lookup.result == LookupResult::NOT_FOUND)
        return finish (false, "unresolved", "the name " + e.host + " does not resolve ("
                                              + lookup.why + "); correct the name");
      // The first address, as the ORB takes it.
      f.address = numeric (lookup.addresses.front ());
      if (!is_local_address (f.address))
        return finish (false, "not-local",
                       e.host + " is " + f.address + ", not an address of this host: the "
                                                     "ORB cannot listen there");
      where = e.host + " is " + f.address + ", this host's";
    }

  std::vector<unsigned> ports;
  if (e.port != 0)
    ports.push_back (e.port);
  if (e.ssl_port && *e.ssl_port != 0)
    {
      if (*e.ssl_port == e.port)
        return finish (false, "same-ports",
                       where + ", but the port and the SSL port are both "
                         + std::to_string (e.port)
                         + ": the ORB cannot listen twice on one port; choose another SSL port");
      ports.push_back (*e.ssl_port);
    }
  for (unsigned port : ports)
    {
      int const error = hold.bind (f.address, port, f.file);
      if (error == 0)
        continue;
      f.port = port;
      std::string const which = at (f.address, port);
      if (error == EADDRINUSE)
        {
          if (auto const *mine = hold.holder (f.address, port))
            return finish (false, "duplicate",
                           which + " is taken by the " + mine->subject
                             + " of this vector: the ORB opens both and fails (BAD_PARAM "
                               "minor 62, address in use); give each endpoint its own "
                               "address or port");
          return finish (false, "in-use", which + " is in use by another process: stop it, "
                                                  "or choose another port");
        }
      if (error == EACCES)
        return finish (false, "not-permitted", which + " needs privileges to be bound: "
                                                       "choose a port above 1023");
      if (error == EADDRNOTAVAIL)
        return finish (false, "not-local", which + " cannot be bound: the address is not "
                                                   "this host's");
      return finish (false, "cannot-bind", which + " cannot be bound: "
                                             + ACE_OS::strerror (error));
    }

  std::string bound;
  if (ports.empty ())
    bound = "port 0: the system picks a free port";
  else if (ports.size () == 1)
    bound = "port " + std::to_string (ports[0]) + " can be bound now";
  else
    bound = "ports " + std::to_string (ports[0]) + " and " + std::to_string (ports[1])
            + " (SSL) can be bound now";
  if (ports.size () == 1 && e.ssl_port && e.port == 0)
    bound = "SSL " + bound + "; port 0: the system picks a free port";
  else if (ports.size () == 1 && e.ssl_port && *e.ssl_port == 0)
    bound += "; SSL port 0: the system picks a free port";
  return finish (true, "bindable", where + "; " + bound);
}
}

std::vector<Finding>
probe_endpoints (const std::vector<std::string> &values, const OrbStart &orb,
                 const ACE_Time_Value &timeout)
{
  HeldEndpoints hold;
  std::vector<Finding> found;
  for (auto const &value : values)
    for (auto const &one : split_endpoints (value))
      found.push_back (probe_one (one, orb, timeout, hold));
  return found;
}
