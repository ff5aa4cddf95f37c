// The secure entry TAO_init(argv, port, svcConfName, sslPort) and
// isHalfSecurity.
#include <climits>

#include "Zolm_Tao_Cfg.h"
#include "OptionTest.h"

#if defined(_WIN32)
#include <windows.h>
#include "WideText.h"
#else
#include <dirent.h>
#include <unistd.h>
#endif

using namespace zolm_test;

namespace
{
  const char ssl_on[] =
    "[NameService]\nhostname=ns\nport=900\nsslport=901\nssl=enable\n"
    "ListenIpAddrs=10.1.1.5\n";
  // Differs from ssl_on in one letter, Enable for enable. The off_ rows built on it expect the
  // plain entry's vector, so the value has to match enable in exact letter case to switch ssl on.
  const char ssl_off[] =
    "[NameService]\nhostname=ns\nport=900\nsslport=901\nssl=Enable\n"
    "ListenIpAddrs=10.1.1.5\n";

  // The reference a half-secure or ssl-off row expects, made from hostname and port of the
  // settings above. The ssliop one takes sslport instead, so 900 or 901 in a result shows which
  // way the decision went.
  const char iiop[] = "NameService=corbaloc:iiop:ns:900/NameService";
  const char ssliop[] = "NameService=corbaloc:ssliop:ns:901/NameService";

  // The option starts at offset 1022 here and at offset 1014 in the next string. With a line read
  // in pieces of 1022 characters, the first string puts the whole option into the second piece,
  // while the other leaves "-SSLNoPr" at the end of the first piece and "otection" at the start of
  // the next, where a search of single pieces misses it.
  const std::string long_line_hit = std::string (1022, 'x') + "-SSLNoProtection\n";
  const std::string long_line_split = std::string (1014, 'x') + "-SSLNoProtection\n";

  // One call of the secure entry: the settings and service file on disk, the arguments passed, and
  // the vector that must come back.
  struct SecureCase
  {
    const char *name;
    std::string settings;
    // No value means that the file is not created, which is a different case from an empty string,
    // where an empty file would be written.
    std::optional<std::string> svc_file; // written in {cfg} as the call names it
    std::string svc_conf;                // the name passed
    int port;
    int ssl_port;
    // What must follow the program name, in order. Placeholders such as {cfg}, {/}, {root} and
    // {host} are replaced by expand before the comparison.
    Strings expected;
  };

  // Found by googletest through argument-dependent lookup, so that a failing row is reported by
  // its name and not as a dump of the object's bytes.
  void PrintTo (const SecureCase &c, std::ostream *os) { *os << c.name; }

  const std::optional<std::string> no_file;

  // The port text is limited to nine characters with the sign counted: 1234567890 becomes
  // 123456789, and INT_MIN, -2147483648, becomes -21474836. Port 0 differs between the modes: with
  // ssl off the endpoint is kept as :0, with ssl on it is left out. The rows copy no_file and the
  // long lines, which are initialized at run time in order of definition, so those must stay above
  // this table.
  const SecureCase secure_cases[] = {
    // ssl off: the plain entry with the port as text and svc.conf.
    { "off_port_0_still_listens", ssl_off, no_file, "named.conf", 0, 911,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:0", "-ORBSvcConf",
        "{cfg}{/}svc.conf" } },
    { "off_ignores_svc_name_and_ssl_port", ssl_off, "nothing\n", "named.conf", 910,
      911,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:910", "-ORBSvcConf",
        "{cfg}{/}svc.conf" } },
    { "off_port_text_cut_to_nine_characters", ssl_off, no_file, "", 1234567890, 0,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:123456789",
        "-ORBSvcConf", "{cfg}{/}svc.conf" } },
    { "off_negative_port", ssl_off, no_file, "", INT_MIN, 0,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:-21474836",
        "-ORBSvcConf", "{cfg}{/}svc.conf" } },
    // ssl on
    // The default file is read as a named one.
    { "on_default_svc_fully_secure", ssl_on,
      "static SSLIOP_Factory \"-SSLAuthenticate SERVER\"\n", "", 910, 911,
      { "-ORBInitRef", ssliop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}svc_ssl.conf" } },
    { "on_default_svc_half_secure", ssl_on,
      "static SSLIOP_Factory \"-SSLNoProtection\"\n", "", 910, 911,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}svc_ssl.conf" } },
    { "on_default_svc_missing_is_half_secure", ssl_on, no_file, "", 910, 911,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}svc_ssl.conf" } },
    { "on_missing_svc_file_is_half_secure", ssl_on, no_file, "named.conf", 910, 911,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}named.conf" } },
    { "on_svc_without_option_is_fully_secure", ssl_on,
      "static SSLIOP_Factory \"-SSLAuthenticate SERVER\"\n", "named.conf", 910, 911,
      { "-ORBInitRef", ssliop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}named.conf" } },
    { "on_option_on_a_later_line", ssl_on,
      "# SSL\nstatic SSLIOP_Factory \"-SSLAuthenticate NONE\n -SSLNoProtection\"\n",
      "named.conf", 910, 911,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}named.conf" } },
    { "on_option_in_a_comment_counts", ssl_on, "# no -SSLNoProtection here\n",
      "named.conf", 910, 911,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}named.conf" } },
    { "on_option_case_sensitive", ssl_on, "-sslnoprotection\n", "named.conf", 910,
      911,
      { "-ORBInitRef", ssliop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}named.conf" } },
    { "on_option_starting_a_second_chunk", ssl_on, long_line_hit, "named.conf", 910,
      911,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}named.conf" } },
    { "on_option_split_across_chunks_not_found", ssl_on, long_line_split,
      "named.conf", 910, 911,
      { "-ORBInitRef", ssliop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBSvcConf", "{cfg}{/}named.conf" } },
    { "on_port_0_no_endpoint", ssl_on, no_file, "", 0, 911,
      { "-ORBInitRef", iiop, "-ORBSvcConf", "{cfg}{/}svc_ssl.conf" } },
    { "on_negative_ports", ssl_on, no_file, "", -5, -6,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:-5/ssl_port=-6",
        "-ORBSvcConf", "{cfg}{/}svc_ssl.conf" } },
    { "on_two_addresses",
      "[NameService]\nhostname=ns\nport=900\nsslport=901\nssl=enable\n"
      "ListenIpAddrs=10.1.1.5,10.1.1.6\n[Debug]\nDebugLevel=1\n[ORB]\nUseIp=enable\n"
      "orbext=-ORBNodelay 1\n",
      no_file, "", 910, 911,
      { "-ORBInitRef", iiop, "-ORBEndpoint", "iiop://10.1.1.5:910/ssl_port=911",
        "-ORBEndpoint", "iiop://10.1.1.6:910/ssl_port=911", "-ORBSvcConf",
        "{cfg}{/}svc_ssl.conf", "-ORBDebugLevel", "1", "-ORBLogFile",
        "{root}{/}var{/}logs{/}tao.trace", "-ORBDottedDecimalAddresses", "1", "-ORBNodelay",
        "1" } },
    { "on_empty_hostname_is_local_host",
      "[NameService]\nsslport=901\nssl=enable\nListenAllIp=enable\n", "x\n",
      "named.conf", 910, 911,
      { "-ORBInitRef", "NameService=corbaloc:ssliop:{host}:901/NameService",
        "-ORBEndpoint", "iiop://:910/ssl_port=911", "-ORBSvcConf",
        "{cfg}{/}named.conf" } },
  };
}

// SettingsTest already brings in ::testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would add a second Test base.
class SecureVector : public SettingsTest,
                     public ::testing::WithParamInterface<SecureCase>
{
};

TEST_P (SecureVector, FollowsTheSettingsAndTheSvcFile)
{
  // A reference is enough, as googletest keeps the parameter alive while the test runs.
  SecureCase const &c = GetParam ();
  // The file must exist before the entry runs, because its content decides between iiop and
  // ssliop. An empty svc_conf stands for the default name, so the text then goes to svc_ssl.conf.
  if (c.svc_file)
    dir_.write ("cfg/" + (c.svc_conf.empty () ? std::string ("svc_ssl.conf") : c.svc_conf),
                *c.svc_file);
  // The program name passed in has to come back as the first element, ahead of the generated
  // options, so it is put in front of the row's expectation too.
  Argv argv ({ "server" });
  Strings expected = { "server" };
  expected.insert (expected.end (), c.expected.begin (), c.expected.end ());
  EXPECT_EQ (secure_entry (settings (c.settings), argv.get (), c.port, c.svc_conf, c.ssl_port),
             expand (std::optional<Strings> (expected)));
}

// googletest needs the names that case_name yields to be unique and made of letters, digits and
// underscores. Keep to that when adding a row.
INSTANTIATE_TEST_SUITE_P (Cases, SecureVector, ::testing::ValuesIn (secure_cases),
                          case_name<SecureCase>);

class SecureEntry : public SettingsTest
{
};

TEST_F (SecureEntry, EchoesTheOptionLineAsParam2)
{
  env_.set ("ZOLM_TAO_DEBUG_QELD", "1");
  // Built before the capture starts, so that the text compared is what TAO_init prints and nothing
  // from construction. No svc_ssl.conf is written, which makes this half secure and explains the
  // iiop reference expected below.
  Zolm_Tao_Cfg cfg (settings (std::string (ssl_on) + "[ORB]\norbext=-X\n").c_str ());
  ::testing::internal::CaptureStdout ();
  ASSERT_TRUE (elements (cfg.TAO_init (0, 910, "", 911)));
  // The whole output is compared, spaces included: two stand before -ORBInitRef and two before
  // -ORBSvcConf. The orbext text shows up twice, at the end of the option line and on a line of
  // its own.
  EXPECT_EQ (::testing::internal::GetCapturedStdout (),
             expand ("tao param2:  -ORBInitRef " + std::string (iiop)
                     + " -ORBEndpoint iiop://10.1.1.5:910/ssl_port=911 "
                       " -ORBSvcConf {cfg}{/}svc_ssl.conf -X\ntao_OrbExt -X\n"));
}

TEST_F (SecureEntry, SslOffEchoesAsThePlainEntry)
{
  env_.set ("ZOLM_TAO_DEBUG_QELD", "1");
  Zolm_Tao_Cfg cfg (settings (ssl_off).c_str ());
  ::testing::internal::CaptureStdout ();
  ASSERT_TRUE (elements (cfg.TAO_init (0, 910, "", 911)));
  // A search backwards from position 0 can match at position 0 and nowhere else, so this tests for
  // a prefix. The prefix says param1 where the ssl route says param2.
  EXPECT_EQ (::testing::internal::GetCapturedStdout ().rfind ("tao param1: ", 0), 0u);
}

TEST_F (SecureEntry, ConfigPathWithSpaceIsOneArgumentAndIsRead)
{
  // A directory of its own with a space in its name. Splitting the option line at blanks would
  // break the path in two.
  TempDir spaced;
  std::string const cfg_dir = spaced.mkdir ("my cfg");
  spaced.write ("my cfg/named.conf", "-SSLNoProtection\n");
  env_.set ("ZOLM_CONFIG_PATH", cfg_dir);
  Zolm_Tao_Cfg cfg (settings (ssl_on).c_str ());
  // Port 0 with ssl on gives no endpoint, which leaves four elements. The path is the last one and
  // must be whole, with its space.
  EXPECT_EQ (elements (cfg.TAO_init (0, 0, "named.conf", 0)),
             (std::optional<Strings> ({ "-ORBInitRef", iiop, "-ORBSvcConf",
                                        cfg_dir + separator + "named.conf" })));
}

namespace
{
  /// True when this process holds @a path open.
  bool held_open (const std::string &path)
  {
    // Needed by both branches: for a missing file the rename would fail and look like an open
    // handle, and fs::canonical would throw. The missing.conf row below depends on it.
    if (!fs::exists (fs::u8path (path)))
      return false;
#if defined(_WIN32)
    // A file open without delete sharing, as fopen opens it, cannot be
    // renamed.
    std::wstring const name = ZolmWideText::from_utf8 (path.c_str ());
    // A rename that succeeds is undone at once, so the file is back under its own name for
    // whatever uses it next.
    std::wstring const moved = name + L".moved";
    if (!::MoveFileW (name.c_str (), moved.c_str ()))
      return true;
    ::MoveFileW (moved.c_str (), name.c_str ());
    return false;
#else
    bool found = false;
    // The links under /proc/self/fd hold resolved paths. Without canonical, a temporary directory
    // reached through a symbolic link would not compare equal.
    std::string const target = fs::canonical (path).string ();
    if (DIR *d = ::opendir ("/proc/self/fd"))
      {
        // The loop runs to the end even after a match, so that closedir is reached on a single
        // path.
        while (dirent *e = ::readdir (d))
          {
            char link[4096];
            std::string const fd = std::string ("/proc/self/fd/") + e->d_name;
            // readlink adds no terminating null, so the string is built from the returned length.
            // Entries that are no links, such as "." and "..", give -1 and are skipped by the n >
            // 0 test.
            ssize_t const n = ::readlink (fd.c_str (), link, sizeof link);
            found = found || (n > 0 && std::string (link, static_cast<size_t> (n)) == target);
          }
        ::closedir (d);
      }
    return found;
#endif
  }
}

class HalfSecurity : public SettingsTest
{
};

TEST_F (HalfSecurity, DecidesFromTheFileAndClosesIt)
{
  std::string const without = dir_.write ("without.conf", "a\nb\n");
  std::string const with = dir_.write ("with.conf", "a\n-SSLNoProtection\nb\n");
  std::string const empty = dir_.write ("empty.conf", "");
  struct
  {
    std::string path;
    // Passed as the second argument. The files with and without the option appear with both values
    // and must give the same answer for each.
    bool defaulted;
    bool half;
  } const rows[] = {
    { without, true, false }, { without, false, false }, { with, false, true },
    { with, true, true },
    { empty, false, false },  { dir_.path () + "/missing.conf", false, true },
  };
  // One object serves all rows, so an answer or an open file carried over from an earlier call
  // would show up in a later row. An empty file counts as fully secure, a missing one as half
  // secure.
  Zolm_Tao_Cfg cfg;
  for (auto const &row : rows)
    {
      EXPECT_EQ (cfg.isHalfSecurity (ACE_CString (row.path.c_str ()), row.defaulted),
                 row.half)
        << row.path;
      EXPECT_FALSE (held_open (row.path)) << row.path;
    }
}
