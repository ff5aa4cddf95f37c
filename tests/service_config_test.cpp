// The service configuration file read as ACE's service configurator reads
// it: directives, quoting, comments, and the lines it rejects.
#include <cerrno>

#include "model/ServiceConfig.h"
#include "TestSupport.h"

using namespace tao_args;

using namespace zolm_test;

namespace
{
  // Ends in a space and has no newline: each test adds the quoted options and the line end itself.
  const std::string ssliop_line =
    "dynamic SSLIOP_Factory Service_Object * TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() ";
  const std::string resource_line = "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n";

  class ServiceConfigTest : public ::testing::Test
  {
  protected:
    ServiceConfig read (const std::string &text)
    {
      return ServiceConfig::read (dir_.write ("svc.conf", text));
    }

    // Gives the problems as text, empty if there are none, so comparing it with "" prints them
    // when a test fails.
    static std::string problems (const ServiceConfig &c)
    {
      std::string all;
      for (auto const &p : c.problems)
        all += std::to_string (p.line) + (p.error () ? ": error: " : ": warning: ") + p.message + (p.fix.empty () ? "" : "; " + p.fix) + "\n";
      return all;
    }

    TempDir dir_;
  };

  struct DirectiveCase
  {
    const char *what;
    std::string text;
    // Each directive as "LINE KIND NAME [PARAMETER...]".
    Strings directives;
  };

  // The brackets show where a parameter begins and ends: [-a] [1] is two parameters, [-a -b] is
  // one with a space in it.
  std::string summary (const ServiceDirective &d)
  {
    std::string s = std::to_string (d.line) + " " + d.kind + " " + d.name;
    for (auto const &p : d.parameters)
      s += " [" + p + "]";
    return s;
  }
}

TEST_F (ServiceConfigTest, ReadsDirectivesAsTheConfiguratorDoes)
{
  const DirectiveCase cases[] = {
    { "the two lines of a secure deployment",
      ssliop_line + "\"-SSLCertificate PEM:cert.pem -SSLPrivateKey PEM:key.pem\"\n" + resource_line,
      { "1 dynamic SSLIOP_Factory [-SSLCertificate] [PEM:cert.pem] [-SSLPrivateKey] [PEM:key.pem]",
        "2 static Resource_Factory [-ORBProtocolFactory] [SSLIOP_Factory]" } },
    { "one directive over several lines, each token where it likes",
      "\n\ndynamic SSLIOP_Factory\n  Service_Object *\n  TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory()\n"
      "  active\n  \"-SSLCertificate PEM:cert.pem\"\nremove Naming_Loader\n",
      { "3 dynamic SSLIOP_Factory [-SSLCertificate] [PEM:cert.pem]", "8 remove Naming_Loader" } },
    { "comments: whole lines, after a directive, a '#' inside quotes kept",
      "# the factory\n" + ssliop_line + "\"-SSLCAfile PEM:ca#1.pem\" # trusted CAs\n  # done\n",
      { "2 dynamic SSLIOP_Factory [-SSLCAfile] [PEM:ca#1.pem]" } },
    { "single quotes, and double quotes inside them",
      "static Client_Strategy_Factory '-ORBConnectStrategy \"blocked\"'\n",
      { "1 static Client_Strategy_Factory [-ORBConnectStrategy] [blocked]" } },
    { "suspend, resume, remove and a static directive without parameters",
      "suspend A\nresume B\nremove C\nstatic D\n",
      { "1 suspend A", "2 resume B", "3 remove C", "4 static D" } },
    { "a library named by a Windows path with a drive letter",
      "dynamic X Service_Object * C:\\ace\\lib\\TAO_SSLIOP:_make_X() \"-a\"\n",
      { "1 dynamic X [-a]" } },
    { "an object instead of a factory function, and a library in quotes",
      "dynamic X Service_Object * \"lib dir/X\":object inactive\n", { "1 dynamic X" } },
    { "CRLF line ends",
      "static A \"-a 1\"\r\n\r\nstatic B \"-b\"\r\n", { "1 static A [-a] [1]", "3 static B [-b]" } },
    { "a stream and its modules",
      "stream dynamic S STREAM * lib:make_s() active {\n  dynamic M Module * lib:make_m()\n}\nstatic T\n",
      { "1 stream S", "4 static T" } },
    { "a quoted string runs to the last quote on its line",
      "static A \"-a\" \"-b\"\n", { "1 static A [-a -b]" } },
  };
  for (auto const &c : cases)
    {
      SCOPED_TRACE (c.what);
      ServiceConfig const config = read (c.text);
      EXPECT_TRUE (config.readable);
      EXPECT_EQ ("", problems (config));
      Strings got;
      for (auto const &d : config.directives)
        got.push_back (summary (d));
      EXPECT_EQ (c.directives, got);
    }
}

TEST_F (ServiceConfigTest, RejectedLinesAtTheirLineAndWhatIsStillRead)
{
  struct Case
  {
    const char *what;
    std::string text;
    size_t line;
    const char *says;
    Strings still_read;
  };
  // Two ways of going on are pinned down. After a bad line whose quotes are in order, reading
  // resumes at the next one, so static C is found. After quoted text that is cut short, by the
  // line end, a tab or a non-ASCII byte, nothing that follows is read, and the directive it
  // belongs to is kept without parameters.
  const Case cases[] = {
    { "a keyword in another letter case", "static A\nDynamic B Service_Object * lib:f()\nstatic C\n",
      2, "write \"dynamic\"", { "1 static A", "3 static C" } },
    { "text that is no directive", "static A\nthis is not one\nstatic C\n", 2,
      "expects a directive", { "1 static A", "3 static C" } },
    { "a service type without its '*'", "dynamic B Service_Object lib:f()\nstatic C\n", 1,
      "expects '*'", { "2 static C" } },
    { "a service name the lexer takes for a path", "static Resource-Factory \"-x\"\nstatic C\n", 1,
      "reads as part of a path", { "2 static C" } },
    { "a quote not closed on its line: nothing after it is read",
      "static A \"-a\nstatic B\n", 1, "no closing \" before the line end", { "1 static A" } },
    { "a tab inside quotes ends the quoted text",
      "static A\nstatic B \"-SSLCertificate\tPEM:c.pem\"\nstatic C\n", 2, "before a tab",
      { "1 static A", "2 static B" } },
    { "a non-ASCII character inside quotes ends it too",
      "static B \"-SSLCertificate PEM:/home/jos\xc3\xa9/c.pem\"\n", 1,
      "before a byte of a non-ASCII character", { "1 static B" } },
  };
  for (auto const &c : cases)
    {
      SCOPED_TRACE (c.what);
      ServiceConfig const config = read (c.text);
      // Asserted, because problems[0] is used next and must exist; a second finding for the same
      // mistake fails here as well.
      ASSERT_EQ (1u, config.problems.size ()) << problems (config);
      EXPECT_EQ (c.line, config.problems[0].line);
      EXPECT_TRUE (config.problems[0].error ());
      EXPECT_NE (std::string::npos, finding_line (config.problems[0]).find (c.says)) << finding_line (config.problems[0]);
      Strings got;
      for (auto const &d : config.directives)
        got.push_back (summary (d));
      EXPECT_EQ (c.still_read, got);
    }
}

TEST_F (ServiceConfigTest, FileThatCannotBeRead)
{
  ServiceConfig const missing = ServiceConfig::read (dir_.path () + "/none.conf");
  EXPECT_FALSE (missing.readable);
  EXPECT_EQ (ENOENT, missing.open_error);
  // On Linux a directory can be opened for reading and only the read fails, with EISDIR; that
  // error is expected in open_error too.
  ServiceConfig const directory = ServiceConfig::read (dir_.mkdir ("conf.d"));
  EXPECT_FALSE (directory.readable);
  EXPECT_EQ (EISDIR, directory.open_error);
  ServiceConfig const empty = read ("");
  EXPECT_TRUE (empty.readable);
  EXPECT_TRUE (empty.directives.empty ());
  EXPECT_FALSE (empty.ssliop ().present);
}

TEST_F (ServiceConfigTest, SsliopOptionsAsTheFactoryReadsThem)
{
  // Made before the file is read and alive until the test ends, so $ZOLM_TEST_CA_DIR is set
  // whichever step substitutes it, read or ssliop.
  Environment env ({ { "ZOLM_TEST_CA_DIR", std::string ("/etc/zolm/ca") } });
  // One directive holds all the forms, and an option may take the element after it, so moving an
  // element can change several expectations below.
  ServiceConfig const config =
    read (ssliop_line
          + "\"-sslnoprotection -sslcertificate PEM:/c/cert.pem -SSLPrivateKey asn1:k.der"
            " -SSLCAfile ca.pem -SSLCApath $ZOLM_TEST_CA_DIR -SSLDHparams PEM:$ZOLM_TEST_CA_DIR/dh"
            " -SSLAuthenticate server_and_client -SSLCertificat PEM:x -SSLCipherList -SSLFoo"
            " -SSLAcceptTimeout\"\n"
          + resource_line);
  SsliopOptions const o = config.ssliop ();
  ASSERT_TRUE (o.present);
  EXPECT_EQ (1u, o.line);
  EXPECT_TRUE (o.no_protection);
  // The name is matched without regard to letter case, and the spelling in the file is kept beside
  // it.
  EXPECT_EQ ("-sslnoprotection", o.no_protection_written);
  EXPECT_EQ ("PEM", o.certificate_format);
  EXPECT_EQ ("/c/cert.pem", o.certificate);
  EXPECT_EQ ("asn1", o.key_format);
  EXPECT_EQ ("k.der", o.key);
  // Without FORMAT: the factory finds no path.
  EXPECT_EQ ("ca.pem", o.ca_file_format);
  EXPECT_EQ ("", o.ca_file);
  // Each element's first $NAME is substituted, inside a word too (TAO 2.2.2
  // loads -SSLCertificate PEM:$DIR/cert.pem from the variable's directory).
  EXPECT_EQ ("/etc/zolm/ca", o.ca_path);
  // PEM: is cut off as the format and the variable's name ends at the slash, so
  // $ZOLM_TEST_CA_DIR/dh gives /etc/zolm/ca/dh.
  EXPECT_EQ ("/etc/zolm/ca/dh", o.dh_params);
  EXPECT_EQ ("server_and_client", o.authenticate);
  EXPECT_TRUE (o.client_certificate_required ());
  EXPECT_TRUE (o.verifies_peer ());
  // A valued option takes the next element, even an option.
  EXPECT_EQ ("-SSLFoo", o.cipher_list);
  // -SSLFoo must not turn up among the unknown ones, since -SSLCipherList has already taken it as
  // its value.
  Strings unknown, valueless;
  for (auto const &option : o.options)
    {
      if (option.name.empty ())
        unknown.push_back (option.written);
      if (option.takes_value && !option.has_value)
        valueless.push_back (option.name);
    }
  // The mistyped -SSLCertificat is not known to take a value, so PEM:x is read as an element of
  // its own and is unknown too. The extra parentheses keep the macro from splitting at the comma.
  EXPECT_EQ ((Strings{ "-SSLCertificat", "PEM:x" }), unknown);
  // The last element of the directive, so nothing is left for it to take.
  EXPECT_EQ ((Strings{ "-SSLAcceptTimeout" }), valueless);
  EXPECT_EQ ((Strings{ "SSLIOP_Factory" }), config.protocol_factories ());
}

TEST_F (ServiceConfigTest, TheLastSsliopDirectiveCounts)
{
  SsliopOptions const replaced =
    read (ssliop_line + "\"-SSLCertificate PEM:old.pem\"\n" + ssliop_line
          + "\"-SSLCertificate PEM:new.pem\"\n")
      .ssliop ();
  EXPECT_EQ (2u, replaced.line);
  EXPECT_EQ ("new.pem", replaced.certificate);
  // Neither directive gives -SSLAuthenticate, and without it the peer is not verified.
  EXPECT_FALSE (replaced.verifies_peer ());
  // A later remove takes back the directive before it, even though the file still holds its line.
  EXPECT_FALSE (read (ssliop_line + "\n" + "remove SSLIOP_Factory\n").ssliop ().present);
}
