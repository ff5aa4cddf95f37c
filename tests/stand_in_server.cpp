// A platform server for the roll-out test, without an ORB: it takes the
// deployment's environment as its unit gives it, calls TAO_init with the
// deployment's port (the secure entry when ZOLM_SERVER_SSL_PORT is set),
// holds every iiop address of the vector's -ORBEndpoint and
// -ORBListenEndpoints options open as the ORB's acceptors would (the SSL
// port too), writes its PID to server.pid in its working directory and
// runs until it is killed.
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "ace/ARGV.h"
#include "ace/INET_Addr.h"
#include "ace/Init_ACE.h"
#include "ace/OS_NS_stdio.h"
#include "ace/OS_NS_strings.h"
#include "ace/OS_NS_unistd.h"
#include "ace/SOCK_Acceptor.h"

#include "Zolm_Tao_Cfg.h"

namespace
{
  struct Address
  {
    std::string host;
    u_short port;
  };

  std::string variable (const char *name)
  {
    const char *value = std::getenv (name);
    return value ? value : "";
  }

  std::vector<std::string> split (const std::string &text, char at)
  {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t to; (to = text.find (at, from)) != std::string::npos; from = to + 1)
      parts.push_back (text.substr (from, to - from));
    parts.push_back (text.substr (from));
    return parts;
  }

  bool starts_with_nocase (const std::string &text, const char *prefix)
  {
    size_t const n = std::char_traits<char>::length (prefix);
    return text.size () >= n && ACE_OS::strncasecmp (text.c_str (), prefix, n) == 0;
  }

  u_short port_number (const std::string &text)
  {
    return static_cast<u_short> (std::atoi (text.c_str ()));
  }

  /// The addresses an iiop endpoint value makes the ORB listen on:
  /// "iiop://[V@]HOST:PORT[,HOST:PORT][/ssl_port=N&...]", ';' between
  /// endpoints. Other protocols are not this program's.
  void listen_addresses (const std::string &value, std::vector<Address> &out)
  {
    for (auto const &endpoint : split (value, ';'))
      {
        if (!starts_with_nocase (endpoint, "iiop://"))
          continue;
        std::string const rest = endpoint.substr (7);
        size_t const slash = rest.find ('/');
        std::vector<std::string> const options =
          slash == std::string::npos ? std::vector<std::string> () : split (rest.substr (slash + 1), '&');
        for (std::string address : split (rest.substr (0, slash), ','))
          {
            size_t const at = address.find ('@');
            if (at != std::string::npos)
              address.erase (0, at + 1);
            std::string host = address, port;
            size_t const colon = address.rfind (':');
            if (colon != std::string::npos && address.find (']', colon) == std::string::npos)
              host = address.substr (0, colon), port = address.substr (colon + 1);
            if (host.size () > 1 && host.front () == '[' && host.back () == ']')
              host = host.substr (1, host.size () - 2);
            out.push_back ({ host, port_number (port) });
            for (auto const &option : options)
              if (starts_with_nocase (option, "ssl_port="))
                out.push_back ({ host, port_number (option.substr (9)) });
          }
      }
  }
}

int main (int, char *argv[])
{
  ACE::init ();
  std::string const settings = variable ("ZOLM_SERVER_SETTINGS");
  std::string const port = variable ("ZOLM_SERVER_PORT");
  std::string const ssl_port = variable ("ZOLM_SERVER_SSL_PORT");
  std::string const svc_conf = variable ("ZOLM_SERVER_SVC_CONF");
  Zolm_Tao_Cfg cfg (settings.empty () ? 0 : settings.c_str ());
  ACE_ARGV *args = ssl_port.empty ()
    ? cfg.TAO_init (argv, port.empty () ? "" : port.c_str (), svc_conf)
    : cfg.TAO_init (argv, std::atoi (port.c_str ()), svc_conf, std::atoi (ssl_port.c_str ()));
  if (args == 0)
    {
      std::fprintf (stderr, "stand_in_server: TAO_init gave no vector\n");
      return 1;
    }
  std::vector<Address> addresses;
  for (int i = 0; i < args->argc (); ++i)
    {
      std::printf ("%s\n", args->argv ()[i]);
      if (i + 1 < args->argc ()
          && (ACE_OS::strcasecmp (args->argv ()[i], "-ORBEndpoint") == 0
              || ACE_OS::strcasecmp (args->argv ()[i], "-ORBListenEndpoints") == 0))
        listen_addresses (args->argv ()[i + 1], addresses);
    }
  delete args;

  std::list<ACE_SOCK_Acceptor> acceptors;
  for (auto const &a : addresses)
    {
      ACE_INET_Addr where;
      acceptors.emplace_back ();
      // The ORB's acceptors reuse addresses too: a port in TIME_WAIT binds.
      if (where.set (a.port, a.host.c_str ()) != 0 || acceptors.back ().open (where, 1) != 0)
        {
          std::fprintf (stderr, "stand_in_server: cannot listen at %s:%u\n", a.host.c_str (), a.port);
          return 1;
        }
      std::printf ("listening at %s:%u\n", a.host.c_str (), a.port);
    }
  std::fflush (stdout);

  // Written whole under another name first: whoever reads it sees a PID.
  if (FILE *f = std::fopen ("server.pid.new", "w"))
    {
      std::fprintf (f, "%ld\n", static_cast<long> (ACE_OS::getpid ()));
      std::fclose (f);
      ACE_OS::rename ("server.pid.new", "server.pid");
    }
  for (;;)
    ACE_OS::sleep (3600);
}
