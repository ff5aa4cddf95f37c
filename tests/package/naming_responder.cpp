// A Naming Service for probing a release without an ORB: answers the
// probe's LocateRequest on loopback, over plain TCP and over TLS, until
// its standard input ends. Writes the CA (zolm-ca.pem), the service's
// certificate (ns.pem, ns.key) and a server's (server.pem, server.key) in
// DIR, then prints "plain PORT" and "ssl PORT".
//
//   naming_responder DIR
#include <cstdio>

#include "ace/Init_ACE.h"

#include "NamingResponder.h"

using namespace zolm_test;

int main (int argc, char *argv[])
{
  if (argc != 2)
    {
      std::fprintf (stderr, "usage: naming_responder DIR\n");
      return 2;
    }
  ACE::init ();
  {
    std::string const dir = argv[1];
    Credential const ca (dir, "zolm-ca");
    Credential const ns (dir, "ns", &ca);
    Credential const server (dir, "server", &ca);
    NamingResponder const plain;
    NamingResponder const tls (ns, ca, false);
    std::printf ("plain %u\nssl %u\n", plain.port (), tls.port ());
    std::fflush (stdout);
    while (std::getchar () != EOF)
      ;
  }
  ACE::fini ();
  return 0;
}
