// A Naming Service on one loopback address for the roll-out test: writes
// the credentials the deployments present, then, once the file START
// exists (a Naming Service that comes up late), answers the probe's
// LocateRequest over plain TCP at ADDRESS:PORT and inside TLS at
// ADDRESS:SSLPORT until it is killed.
//
//   naming_responder_main DIR ADDRESS PORT SSLPORT [START]
//
// DIR gets zolm-ca.pem, ns.pem and .key (the service's own), server.pem and
// .key (valid 100 days), expiring (10 days left) and expired (ended a day
// ago), all signed by the CA, then an empty file "credentials" once they
// are complete; "listening" once both ports are bound.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ace/Init_ACE.h"
#include "ace/OS_NS_sys_stat.h"
#include "ace/OS_NS_unistd.h"

#include "NamingResponder.h"

using namespace zolm_test;

namespace
{
  void touch (const std::string &path)
  {
    if (FILE *f = std::fopen (path.c_str (), "w"))
      std::fclose (f);
  }

  bool port_of (const char *text, u_short &port)
  {
    char *end = 0;
    long const value = std::strtol (text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 1 || value > 65535)
      return false;
    port = static_cast<u_short> (value);
    return true;
  }
}

int main (int argc, char *argv[])
{
  u_short port = 0, ssl_port = 0;
  if ((argc != 5 && argc != 6) || !port_of (argv[3], port) || !port_of (argv[4], ssl_port))
    {
      std::fprintf (stderr, "usage: naming_responder_main DIR ADDRESS PORT SSLPORT [START]\n");
      return 2;
    }
  std::string const dir = argv[1], address = argv[2];
  ACE::init ();
  Credential const ca (dir, "zolm-ca");
  Credential const ns (dir, "ns", &ca);
  Credential const server (dir, "server", &ca);
  Credential const expiring (dir, "expiring", &ca, -day, 10 * day);
  Credential const expired (dir, "expired", &ca, -100 * day, -day);
  touch (dir + "/credentials");
  ACE_stat start;
  while (argc == 6 && ACE_OS::stat (argv[5], &start) != 0)
    ACE_OS::sleep (ACE_Time_Value (0, 50000));
  NamingResponder const plain (ACE_INET_Addr (port, address.c_str ()));
  NamingResponder const tls (ns, ca, false, ACE_INET_Addr (ssl_port, address.c_str ()));
  if (!plain.ok () || !tls.ok ())
    {
      std::fprintf (stderr, "naming_responder_main: cannot listen at %s:%u and :%u\n",
                    address.c_str (), port, ssl_port);
      return 1;
    }
  touch (dir + "/listening");
  for (;;)
    ACE_OS::sleep (3600);
}
