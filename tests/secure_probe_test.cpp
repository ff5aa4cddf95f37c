// Secure deployments with real TLS on loopback: certificates made here, a
// TLS responder answering LocateRequests, and the certificate checks.
#include <algorithm>
#include <cstdlib>

#include "ace/INET_Addr.h"
#include "ace/OS_NS_sys_time.h"
#include "ace/Signal.h"
#include "ace/SOCK_Acceptor.h"

#include "probe/Exchange.h"
#include "probe/Giop.h"
#include "NamingResponder.h"
#include "model/ServiceConfig.h"
#include "probe/TlsReach.h"
#include "check/ServiceConfigChecks.h"
#include "TestSupport.h"

using namespace tao_args;

using namespace zolm_test;

namespace
{
  // The probe's time: one second, longer where sanitizers or valgrind slow
  // the handshake down (ZOLM_TEST_SLOWDOWN, at most ten times).
  ACE_Time_Value probe_time ()
  {
    const char *slowdown = std::getenv ("ZOLM_TEST_SLOWDOWN");
    // atol gives 0 for text that is no number, so the lower bound also covers an empty or mistyped
    // value: "abc" gives 1, "4" gives 4, "25" gives 10.
    long const factor = slowdown ? std::max (1L, std::min (10L, std::atol (slowdown))) : 1L;
    return ACE_Time_Value (factor);
  }

  std::string factory (const std::string &options)
  {
    return "dynamic SSLIOP_Factory Service_Object * TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \""
           + options + "\"\nstatic Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n";
  }

  class Secure : public ::testing::Test
  {
  protected:
    // server_ is what the responder shows, client_ what the probed deployment gives; ca_ signs
    // both. other_ca_ signs neither, which makes it the wrong CA in the cases below.
    Secure ()
      : ca_ (dir_.path (), "zolm-ca"), other_ca_ (dir_.path (), "other-ca"),
        server_ (dir_.path (), "ns", &ca_),
        client_ (dir_.path (), "server", &ca_)
    {
#if !defined(ACE_WIN32)
      // A peer that closes while a request is sent must not end the tests.
      no_sigpipe_.register_action (SIGPIPE, 0);
#endif
    }

    /// The probe's finding: the TLS reach, then the LocateRequest inside.
    struct Probed
    {
      bool ok = false;
      std::string result, text, fix;
    };

    // Takes the options the way a deployment has them, through a file and ServiceConfig. Without a
    // transport the findings of reach_tls are the answer, such as "tls-failed"; with one, result
    // and fix come from the exchange and only the text keeps both.
    Probed probe (unsigned port, const std::string &options)
    {
      std::string const path = dir_.write ("svc_ssl.conf", factory (options));
      SsliopOptions const o = ServiceConfig::read (path).ssliop ();
      // One point in time for both steps: handshake and LocateRequest have probe_time together,
      // not each.
      ACE_Time_Value const deadline = ACE_OS::gettimeofday () + probe_time ();
      TlsReach reach = reach_tls (o, ACE_INET_Addr (static_cast<u_short> (port), "127.0.0.1"), deadline);
      Probed p;
      p.text = reach.text;
      p.fix = reach.fix;
      p.result = code_name (reach.result);
      if (!reach.transport)
        return p;
      // The reply is read below with the same 1 and 2 that go into the request, so change them in
      // both calls.
      Exchanged const e = exchange (*reach.transport, giop::locate_request (1, "NameService", 2),
                                    deadline);
      giop::Reply const r = giop::read_locate_reply (e.received, 1, 2);
      p.ok = r.kind == giop::Reply::LOCATE_REPLY && r.status == giop::OBJECT_HERE;
      p.result = p.ok ? "object-here" : "exchange-failed";
      p.text += p.ok ? "" : "; " + e.why;
      // Asked of the transport after the exchange, because a TLS 1.3 client ends its handshake
      // before the server has judged the client's certificate; the refusal only shows while the
      // reply is awaited. That is why the case without a certificate expects "exchange-failed" and
      // not "tls-failed".
      p.fix = p.ok ? "" : reach.transport->fix ();
      return p;
    }

    // One line for each finding, as "LINE: error: MESSAGE; FIX", or an empty string when nothing
    // is found.
    std::string check (const std::string &options)
    {
      std::string const path = dir_.write ("svc_ssl.conf", factory (options));
      std::string all;
      Verdicts verdicts;
      for (auto const &f :
           check_service_config (Deployment::of_vector ({ "-ORBSvcConf", path }), verdicts, false))
        all += std::to_string (f.line) + (f.error () ? ": error: " : ": warning: ") + f.message
               + (f.fix.empty () ? "" : "; " + f.fix) + "\n";
      return all;
    }

    // The CA is a parameter of its own so that a case can pair a certificate with a CA that did
    // not sign it.
    std::string credentials (const Credential &c, const Credential &ca)
    {
      return "-SSLCertificate PEM:" + c.cert_file + " -SSLPrivateKey PEM:" + c.key_file
             + " -SSLCAfile PEM:" + ca.cert_file;
    }

    // With SIGPIPE ignored, writing to a closed socket fails with EPIPE instead. The constructor
    // passes 0 for the old action, so none is kept to put back.
    ACE_Sig_Action no_sigpipe_{ reinterpret_cast<ACE_SignalHandler> (SIG_IGN) };
    // Stands before the credentials because members are constructed in the order declared and each
    // Credential is given this path; ca_ precedes server_ and client_ for the same reason.
    TempDir dir_;
    Credential ca_, other_ca_, server_, client_;
  };
}

TEST_F (Secure, ProbeRunsTheHandshakeWithTheDeploymentsCredentials)
{
  struct Case
  {
    const char *what;
    bool asks_client_certificate;
    std::string options;
    bool ok;
    const char *result;
    // Only a part of the text; the fix is compared whole, so an empty one means that no fix may be
    // offered.
    const char *says;
    const char *fix;
  };
  const Case cases[] = {
    { "good credentials, the server verified", false,
      "-SSLAuthenticate SERVER " + credentials (client_, ca_), true, "object-here",
      "issued by \"CN=zolm-ca\"", "" },
    { "a CA that did not sign the server's certificate", false,
      "-SSLAuthenticate SERVER " + credentials (client_, other_ca_), false, "tls-failed",
      "does not verify", "give the CA that signed its certificate" },
    { "the same, but the deployment does not verify peers", false, credentials (client_, other_ca_),
      true, "object-here", "not verified", "" },
    { "a server that asks for a client certificate, none given", true,
      "-SSLAuthenticate NONE", false, "exchange-failed",
      "asks for a client certificate and the SSLIOP factory gives none",
      "add -SSLCertificate and -SSLPrivateKey" },
    { "a server that asks for a client certificate, one given", true, credentials (client_, ca_),
      true, "object-here", "TLSv1.3", "" },
  };
  for (auto const &c : cases)
    {
      SCOPED_TRACE (c.what);
      NamingResponder responder (server_, ca_, c.asks_client_certificate);
      Probed const f = probe (responder.port (), c.options);
      EXPECT_EQ (c.ok, f.ok) << f.text;
      EXPECT_EQ (c.result, f.result) << f.text;
      EXPECT_NE (std::string::npos, f.text.find (c.says)) << f.text;
      EXPECT_EQ (c.fix, f.fix) << f.text;
    }
}

TEST_F (Secure, ProbeOfAPeerThatIsNotTls)
{
  // Accepted in the listen queue, never answered: the ORB would wait.
  ACE_SOCK_Acceptor silent;
  // Port 0 lets the system choose a free port; get_local_addr then writes the chosen one into
  // where.
  ACE_INET_Addr where (static_cast<u_short> (0), "127.0.0.1");
  ASSERT_EQ (0, silent.open (where));
  silent.get_local_addr (where);
  // The system completes the TCP connection from the listen queue, so connecting works and the
  // handshake gets no byte back; only the deadline ends the wait.
  Probed const f = probe (where.get_port_number (), "");
  EXPECT_EQ ("not-tls", f.result) << f.text;
  EXPECT_NE (std::string::npos, f.text.find ("would wait there")) << f.text;
  EXPECT_EQ ("is this the Naming Service's SSL port?", f.fix);
}

TEST_F (Secure, ProbeWithCredentialsTheOrbCannotLoad)
{
  // Signed by the same CA as client_, so the only thing wrong is that the key belongs to another
  // certificate.
  Credential const other (dir_.path (), "other", &ca_);
  // No responder is started: the finding has to come from loading the credentials, whatever is on
  // port 1.
  Probed const f = probe (1, "-SSLCertificate PEM:" + client_.cert_file + " -SSLPrivateKey PEM:"
                                       + other.key_file);
  EXPECT_EQ ("bad-credentials", f.result) << f.text;
  EXPECT_NE (std::string::npos, f.text.find ("key values mismatch")) << f.text;
  EXPECT_EQ ("run --check", f.fix);
}

TEST_F (Secure, CheckFindsWhatKeepsTheCertificateFromWorking)
{
  // The two offsets count from now: this one became valid 20 days ago and ended yesterday, early
  // starts tomorrow, and soon has 5 days left, inside the 30 that bring a warning.
  Credential const expired (dir_.path (), "expired", &ca_, -20 * day, -day);
  Credential const early (dir_.path (), "early", &ca_, day, 20 * day);
  Credential const soon (dir_.path (), "soon", &ca_, -day, 5 * day);
  Credential const stranger (dir_.path (), "stranger", &other_ca_);
  struct Case
  {
    const char *what;
    std::string options;
    std::string says; // empty: nothing found
  };
  const Case cases[] = {
    { "good credentials", credentials (client_, ca_), "" },
    { "expired", credentials (expired, ca_), "1: error: the certificate" },
    { "not yet valid", credentials (early, ca_), "is not valid before" },
    { "expiring within 30 days", credentials (soon, ca_), "1: warning: the certificate" },
    { "a key of another certificate",
      "-SSLCertificate PEM:" + client_.cert_file + " -SSLPrivateKey PEM:" + server_.key_file,
      "is not the key of the certificate" },
    { "signed by a CA the CA file does not hold", credentials (stranger, ca_),
      "does not verify against the CAs" },
    { "a missing file", "-SSLCertificate PEM:" + dir_.path () + "/none.pem -SSLPrivateKey PEM:"
                          + client_.key_file, "No such file or directory" },
    { "a file in the wrong format", "-SSLCertificate ASN1:" + client_.cert_file + " -SSLPrivateKey PEM:"
                                      + client_.key_file, "not a DER (ASN1) certificate" },
    { "a key in the wrong format", "-SSLCertificate PEM:" + client_.cert_file
                                       + " -SSLPrivateKey ASN1:" + client_.key_file,
      "give an ASN1 private key, or correct the format" },
    { "a typo in an option name", "-SSLCAfiel PEM:" + ca_.cert_file, "did you mean -SSLCAfile?" },
    { "an option name shortened", "-SSLCertificate PEM:" + client_.cert_file
                                    + " -SSLPrivKey PEM:" + client_.key_file,
      "\"-SSLPrivKey\" is not an option of TAO 2.2.2's SSLIOP factory, which ignores it "
      "silently; did you mean -SSLPrivateKey?" },
    { "an option name cut short", "-SSLCert PEM:" + client_.cert_file, "did you mean -SSLCertificate?" },
    { "a CA file without its format", "-SSLCAfile ca.pem", "has no FORMAT:" },
  };
  for (auto const &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::string const found = check (c.options);
      // Searching for an empty string succeeds in any text, so a case that expects no finding
      // needs the whole comparison.
      if (c.says.empty ())
        EXPECT_EQ ("", found);
      else
        EXPECT_NE (std::string::npos, found.find (c.says)) << found;
    }
}
