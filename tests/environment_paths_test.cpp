// The directory variables name files: their text reaches the ORB as
// written, in both entries, while the caller's elements and the settings
// keep the splitter's '$' substitution.
#include <system_error>

#include "Zolm_Tao_Cfg.h"
#include "OptionTest.h"

using namespace zolm_test;

namespace
{
  struct PathCase
  {
    const char *name;
    std::string directory; // below the test's directory: both variables' last part
  };

  void PrintTo (const PathCase &c, std::ostream *os) { *os << c.name; }

  const PathCase path_cases[] = {
    { "plain_name", "dep" },
    { "bare_dollar_at_the_end", "dep$" },
    { "dollar_name_inside", "dep$ZOLM_TEST_ELSEWHERE" },
    { "dollar_name_first", "$ZOLM_TEST_ELSEWHERE" },
    { "unset_dollar_name", "dep$ZOLM_TEST_UNSET" },
    { "braced_name", "dep${ZOLM_TEST_ELSEWHERE}" },
    { "percent_name", "dep%ZOLM_TEST_ELSEWHERE%" },
    { "share_dollar", "c$" },
    { "two_dollar_names", "$ZOLM_TEST_ELSEWHERE$ZOLM_TEST_ELSEWHERE" },
    { "blank_and_dollar_name", "my dep $ZOLM_TEST_ELSEWHERE" },
    { "single_quote_and_dollar_name", "o'neil$ZOLM_TEST_ELSEWHERE" },
    { "quote_pair_and_dollar_name", "'dep'$ZOLM_TEST_ELSEWHERE" },
    { "double_quotes_and_dollar_name", "\"dep\" $ZOLM_TEST_ELSEWHERE" },
    { "trailing_backslash_and_dollar", "dep$\\" },
    { "long_dollar_name", "dep$" + std::string (5000, 'N') },
  };

  const char plain_settings[] =
    "[NameService]\nhostname=$ZOLM_TEST_HOST\nport=900\nsslport=901\n"
    "ListenIpAddrs=10.1.1.5\n[Debug]\nDebugLevel=1\n[ORB]\norbext=-ORBNodelay $ZOLM_TEST_ONE\n";
  const char fully_secure[] = "static SSLIOP_Factory \"-SSLAuthenticate SERVER\"\n";
}

class EnvironmentPath : public SettingsTest, public ::testing::WithParamInterface<PathCase>
{
protected:
  EnvironmentPath ()
  {
    env_.set ({ { "ZOLM_TEST_ELSEWHERE", "/elsewhere" },
                { "ZOLM_TEST_UNSET", std::nullopt },
                { "ZOLM_TEST_HOST", "ns" },
                { "ZOLM_TEST_ONE", "1" } });
  }

  /// The variables set to @a name below two directories, made where the
  /// file system takes the name (a long name, or a quote on Windows, is
  /// not); true when the service configuration @a file holds @a text there.
  bool set_variables (const std::string &name, const char *file, const std::string &text)
  {
    config_path_ = dir_.path () + "/cfg-" + name;
    root_path_ = dir_.path () + "/root-" + name;
    env_.set ({ { "ZOLM_CONFIG_PATH", config_path_ }, { "ZOLM_ROOT", root_path_ } });
    std::error_code failed;
    fs::create_directories (fs::u8path (config_path_), failed);
    if (failed)
      return false;
    std::ofstream (fs::u8path (config_path_ + "/" + file), std::ios::binary) << text;
    return fs::exists (fs::u8path (config_path_ + "/" + file), failed);
  }

  /// The options after the reference, as the paths hold their variables.
  Strings tail (const char *svc_conf) const
  {
    return { "-ORBSvcConf", config_path_ + separator + svc_conf, "-ORBDebugLevel", "1",
             "-ORBLogFile",
             root_path_ + separator + "var" + separator + "logs" + separator + "tao.trace",
             "-ORBNodelay", "1" };
  }

  std::string config_path_;
  std::string root_path_;
};

TEST_P (EnvironmentPath, ReachesTheOrbAsTheVariableHoldsIt)
{
  PathCase const &c = GetParam ();
  std::string const cfg_file = settings (plain_settings);
  set_variables (c.directory, "svc.conf", "");
  Argv argv ({ "server", "$ZOLM_TEST_ELSEWHERE" });
  Strings expected = { "server", "/elsewhere", "-ORBInitRef",
                       "NameService=corbaloc:iiop:ns:900/NameService" };
  Strings const options = tail ("svc.conf");
  expected.insert (expected.end (), options.begin (), options.end ());
  EXPECT_EQ (plain_entry (cfg_file, argv.get (), 0, ""), expected);
}

TEST_P (EnvironmentPath, IsTheFileTheSecureEntryReads)
{
  PathCase const &c = GetParam ();
  std::string const cfg_file = settings (std::string (plain_settings) + "[NameService]\nssl=enable\n");
  for (std::string const svc_conf : { "", "named.conf" })
    {
      const char *const file = svc_conf.empty () ? "svc_ssl.conf" : "named.conf";
      bool const written = set_variables (c.directory, file, fully_secure);
      Argv argv ({ "server", "$ZOLM_TEST_ELSEWHERE" });
      // Read where it lies, the file makes the reference ssliop; one that
      // cannot be made is not there, and the reference stays iiop.
      Strings expected = { "server", "/elsewhere", "-ORBInitRef",
                           written ? "NameService=corbaloc:ssliop:ns:901/NameService"
                                   : "NameService=corbaloc:iiop:ns:900/NameService" };
      Strings const options = tail (file);
      expected.insert (expected.end (), options.begin (), options.end ());
      EXPECT_EQ (secure_entry (cfg_file, argv.get (), 0, svc_conf, 0), expected) << file;
    }
}

TEST_P (EnvironmentPath, IsEchoedAsTheVectorHoldsIt)
{
  PathCase const &c = GetParam ();
  if (c.directory.find_first_of (" '\"") != std::string::npos)
    GTEST_SKIP () << "quoted in the echo, as in the command text";
  std::string const cfg_file = settings (plain_settings);
  set_variables (c.directory, "svc.conf", "");
  env_.set ("ZOLM_TAO_DEBUG_QELD", "1");
  Zolm_Tao_Cfg cfg (cfg_file.c_str ());
  ::testing::internal::CaptureStdout ();
  ASSERT_TRUE (elements (cfg.TAO_init (0, 0, "")));
  std::string const echo = ::testing::internal::GetCapturedStdout ();
  Strings const options = tail ("svc.conf");
  EXPECT_NE (echo.find (" -ORBSvcConf " + options[1] + " "), std::string::npos) << echo;
  EXPECT_NE (echo.find (" -ORBLogFile " + options[5] + " "), std::string::npos) << echo;
}

INSTANTIATE_TEST_SUITE_P (Cases, EnvironmentPath, ::testing::ValuesIn (path_cases),
                          case_name<PathCase>);
