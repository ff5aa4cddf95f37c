// zolm-tao-args run as a process: its vector is the library's, and its
// usage and failures follow the usual conventions.
#include <iterator>

#include "Zolm_Tao_Cfg.h"
#include "OptionTest.h"
#include "ToolRun.h"

using namespace zolm_test;

namespace
{
  /// The tool run with @a args in this process's environment and @a env's
  /// changes to it.
  ToolRun run_tool (const Strings &args, const Environment::Values &env = {},
                    const std::optional<std::string> &input = std::nullopt)
  {
    return run_program (Launch{ ZOLM_TOOL_PATH, args, env, input });
  }

  std::string lines_of (const std::optional<Strings> &v)
  {
    std::string text;
    for (auto const &s : v.value_or (Strings ()))
      text += s + "\n";
    return text;
  }

  size_t line_count (const std::string &text)
  {
    return static_cast<size_t> (std::count (text.begin (), text.end (), '\n'));
  }

  const std::string examples = ZOLM_EXAMPLES_DIR;

  /// The name of a table test's case, for every table.
  template <class Case>
  std::string case_name (const ::testing::TestParamInfo<Case> &info)
  {
    return info.param.name;
  }
}

class Tool : public ::testing::Test
{
protected:
  Tool ()
    : env_ ({ { "ZOLM_ROOT", examples },
              { "ZOLM_CONFIG_PATH", examples + "/etc/conf" },
              { "ZOLM_TAO_DEBUG_QELD", std::nullopt } })
  {
  }

  TempDir dir_;
  Environment env_;
};

TEST_F (Tool, PrintsThePlainVectorTheLibraryGives)
{
  Zolm_Tao_Cfg cfg;
  Argv argv ({ "server", "-x" });
  std::string const expected = lines_of (elements (cfg.TAO_init (argv.get (), "9100", "")));
  ASSERT_FALSE (expected.empty ());
  ToolRun const r = run_tool ({ "-p", "9100", "--", "server", "-x" });
  EXPECT_EQ (r.status, 0);
  EXPECT_EQ (r.out, expected);
  EXPECT_EQ (r.err, "");
}

TEST_F (Tool, PrintsTheSecureVectorTheLibraryGives)
{
  std::string const cfg_file = examples + "/etc/conf/tao_ssl.cfg";
  for (std::string svc : { "", "svc_ssl.conf", "svc_ssl_half.conf" })
    {
      Zolm_Tao_Cfg cfg (cfg_file.c_str ());
      Argv argv ({ "server" });
      std::string const expected =
        lines_of (elements (cfg.TAO_init (argv.get (), 9100, svc, 9101)));
      Strings args = { "-c", cfg_file, "-p", "9100", "--ssl-port", "9101" };
      if (!svc.empty ())
        args.insert (args.end (), { "-s", svc });
      args.push_back ("server");
      ToolRun const r = run_tool (args);
      EXPECT_EQ (r.status, 0) << svc;
      EXPECT_EQ (r.out, expected) << svc;
    }
}

TEST_F (Tool, SslPortWithoutPortListensNowhere)
{
  ToolRun const r = run_tool ({ "-c", examples + "/etc/conf/tao_ssl.cfg", "--ssl-port", "1" });
  EXPECT_EQ (r.status, 0);
  EXPECT_EQ (r.out.find ("-ORBEndpoint"), std::string::npos);
}

TEST_F (Tool, NullResultIsExplainedByTheFindings)
{
  struct
  {
    Strings args;
    bool config_path_set;
    std::string finding;
  } const rows[] = {
    { { "-c", dir_.path () + "/missing.cfg" }, true, dir_.path () + "/missing.cfg: error: cannot be read" },
    { { "-c", examples + "/etc/conf/tao.cfg", "--ssl-port", "2" }, false,
      "ZOLM_CONFIG_PATH: error: not set" },
  };
  for (auto const &row : rows)
    {
      env_.set ("ZOLM_CONFIG_PATH", row.config_path_set
                                      ? std::optional<std::string> (examples + "/etc/conf")
                                      : std::nullopt);
      ToolRun const r = run_tool (row.args);
      EXPECT_EQ (r.status, 1);
      EXPECT_EQ (r.out, "");
      EXPECT_EQ (r.err.rfind ("zolm-tao-args: the library gives no vector for " + row.args[1], 0), 0u)
        << r.err;
      EXPECT_NE (r.err.find ("\n" + row.finding), std::string::npos) << r.err;
    }
}

TEST_F (Tool, JsonAndLineAreTheLibrarysOwn)
{
  Zolm_Tao_Cfg cfg;
  Argv argv ({ "my \"server\"", "-x" });
  env_.set ("ZOLM_TAO_DEBUG_QELD", "1");
  ::testing::internal::CaptureStdout ();
  auto const vector = elements (cfg.TAO_init (argv.get (), "9100", ""));
  std::string const echo = ::testing::internal::GetCapturedStdout ();
  env_.set ("ZOLM_TAO_DEBUG_QELD", std::nullopt);
  ASSERT_TRUE (vector);

  std::string json = "[";
  for (size_t i = 0; i < vector->size (); ++i)
    {
      std::string escaped;
      for (char c : (*vector)[i])
        escaped += c == '"' || c == '\\' ? std::string ("\\") + c : std::string (1, c);
      json += (i ? ", \"" : "\"") + escaped + "\"";
    }
  ToolRun const j = run_tool ({ "--json", "-p", "9100", "my \"server\"", "-x" });
  EXPECT_EQ (j.status, 0);
  EXPECT_EQ (j.out, json + "]\n");

  ToolRun const l = run_tool ({ "--line", "-p", "9100", "my \"server\"", "-x" });
  EXPECT_EQ (l.status, 0);
  EXPECT_EQ ("tao param1: " + l.out, echo.substr (0, echo.find ('\n') + 1));
}

TEST_F (Tool, ExplainNamesWhereEachOptionCameFrom)
{
  std::string const cfg_file = dir_.write ("tao.cfg", "[NameService]\nhostname=ns\nport=900\n"
                                                      "ListenIpAddrs=127.0.0.1\n[ORB]\n"
                                                      "UseIp=Enable\norbext=-ORBNodelay 1\n");
  ToolRun const r = run_tool ({ "--explain", "-c", cfg_file, "-p", "9100", "server" });
  EXPECT_EQ (r.status, 0) << r.err;
  for (std::string const &expected : Strings{
         "-\tserver\tthe command line",
         "-ORBInitRef\tNameService=corbaloc:iiop:ns:900/NameService\thost from " + cfg_file
           + ":2 [NameService] hostname, port from " + cfg_file + ":3 [NameService] port",
         "-ORBEndpoint\tiiop://127.0.0.1:9100\taddress from " + cfg_file
           + ":4 [NameService] ListenIpAddrs, port from the command line (-p)",
         "-ORBSvcConf\t" + examples + "/etc/conf/svc.conf\tZOLM_CONFIG_PATH",
         "-\t-ORBNodelay\t" + cfg_file + ":7 [ORB] orbext",
         cfg_file + ":6 [ORB] UseIp = Enable:\toff, only the exact text \"enable\" switches on" })
    EXPECT_NE (r.out.find (expected), std::string::npos) << expected << "\n" << r.out;
}

TEST_F (Tool, ExplainSaysWhichPortTheSecureReferenceLeavesUnused)
{
  std::string const cfg_file = examples + "/etc/conf/tao_ssl.cfg";
  struct
  {
    const char *svc;
    std::string expected;
  } const rows[] = {
    { "svc_ssl_half.conf", ":8 [NameService] sslport = 2810:\tnot used: the Naming Service is "
                           "reached over IIOP" },
    { "svc_ssl.conf", ":5 [NameService] port = 2809:\tnot used: fully secure" },
  };
  for (auto const &row : rows)
    {
      ToolRun const r = run_tool ({ "--explain", "-c", cfg_file, "-p", "9100", "--ssl-port",
                                    "9101", "-s", row.svc });
      EXPECT_EQ (r.status, 0) << r.err;
      EXPECT_NE (r.out.find (cfg_file + row.expected), std::string::npos) << r.out;
    }
}

namespace
{
  struct CheckCase
  {
    const char *name;
    std::string settings;
    Environment::Values env;
    Strings args;
    std::string where; // "{file}" for the settings file
    int line;
    const char *severity;
    std::string words;
  };

  void PrintTo (const CheckCase &c, std::ostream *os) { *os << c.name; }

  const char clean[] = "[NameService]\nhostname=ns\nport=900\n";
  const std::string four_thousand_entries = [] {
    std::string text = "[ORB]\n";
    for (int i = 0; i < 4100; ++i)
      text += "UseIp=enable\n";
    return text;
  }();

  const CheckCase check_cases[] = {
    { "byte_order_mark", "\xef\xbb\xbf[ORB]\nUseIp=enable\n", {}, {}, "{file}", 1, "error",
      "byte order mark" },
    { "line_without_equals", "[ORB]\nUseIp\n", {}, {}, "{file}", 2, "error", "has no '='" },
    { "key_before_section", "port=900\n", {}, {}, "{file}", 1, "error", "before any section" },
    { "header_without_bracket", "[ORB\n", {}, {}, "{file}", 1, "error", "without ']'" },
    { "line_too_long", "[ORB]\norbext=" + std::string (4090, 'x') + "\n", {}, {}, "{file}", 2,
      "error", "at most 4094" },
    { "nul_byte", std::string ("[ORB]\norbext=a\0b\n", 16), {}, {}, "{file}", 2, "error",
      "NUL byte" },
    { "bare_cr_line_ends", "[ORB]\rUseIp=enable\r", {}, {}, "{file}", 1, "error",
      "carriage return" },
    { "line_starting_with_equals", "[ORB]\n=enable\n", {}, {}, "{file}", 2, "error",
      "starts with '='" },
    { "too_many_entries", four_thousand_entries, {}, {}, "{file}", 4097, "error",
      "more than 4096 entries" },
    { "section_in_other_case", "[orb]\nUseIp=enable\n", {}, {}, "{file}", 1, "warning",
      "write it [ORB]" },
    { "key_in_other_case", "[NameService]\nsslPort=901\n", {}, {}, "{file}", 2, "warning",
      "'sslPort' is read as 'sslport'" },
    { "near_miss_key", "[NameService]\nListenIPAddr=127.0.0.1\n", {}, {}, "{file}", 2,
      "warning", "reads 'ListenIpAddrs'" },
    { "near_miss_debug_level", "[Debug]\nDebugLevl=2\n", {}, {}, "{file}", 2, "warning",
      "reads 'DebugLevel'" },
    { "unknown_key", "[ORB]\nfoo=1\n", {}, {}, "{file}", 2, "warning", "not a setting of [ORB]" },
    { "unknown_section", "[Extra]\nfoo=1\n", {}, {}, "{file}", 1, "warning",
      "not one the library reads" },
    { "switch_capitalised", "[ORB]\nUseIp=Enable\n", {}, {}, "{file}", 2, "warning",
      "only the exact text \"enable\"" },
    { "switch_trailing_space", "[NameService]\nListenAllIp=\"enable \"\n", {}, {}, "{file}", 2,
      "warning", "only the exact text \"enable\"" },
    { "switch_upper_case", "[ORB]\nUseIp=ENABLE\n", {}, {}, "{file}", 2, "warning", "write UseIp=enable" },
    { "switch_yes", "[NameService]\nssl=yes\nsslport=901\n", {}, {}, "{file}", 2, "warning",
      "write ssl=enable" },
    { "switch_on", "[ORB]\nUseIp=on\n", {}, {}, "{file}", 2, "warning", "is off" },
    { "switch_true", "[ORB]\nUseIp=true\n", {}, {}, "{file}", 2, "warning", "is off" },
    { "switch_one", "[ORB]\nUseIp=1\n", {}, {}, "{file}", 2, "warning", "is off" },
    { "inline_comment", "[ORB]\norbext=-ORBNodelay 1 ; fast\n", {}, {}, "{file}", 2, "warning",
      "comments too" },
    { "port_not_a_number", "[NameService]\nport=90o\n", {}, {}, "{file}", 2, "error",
      "from 1 to 65535" },
    { "port_out_of_range", "[NameService]\nport=70000\n", {}, {}, "{file}", 2, "error",
      "from 1 to 65535" },
    { "sslport_zero", "[NameService]\nsslport=0\n", {}, {}, "{file}", 2, "error",
      "sslport = \"0\"" },
    { "debug_level_not_integer", "[Debug]\nDebugLevel=2x\n", {}, {}, "{file}", 2, "warning",
      "the ORB gets \"2x\" as written" },
    { "ssl_without_sslport", "[NameService]\nssl=enable\n", {}, {}, "{file}", 2, "error",
      "sslport is empty" },
    { "orbext_unmatched_quote", "[ORB]\norbext=-ORBSvcConfDirective \"static x\n", {}, {},
      "{file}", 2, "error", "unmatched quote" },
    { "orbext_dollar", "[ORB]\norbext=-ORBListenEndpoints $ENDPOINT\n", {}, {}, "{file}", 2,
      "warning", "\"$ENDPOINT\"" },
    { "orbext_second_naming_reference",
      "[ORB]\norbext=-ORBInitRef NameService=corbaloc:iiop:h:1/NameService\n", {}, {}, "{file}", 2,
      "error", "repeats -ORBInitRef NameService" },
    { "hostname_with_space", "[NameService]\nhostname=\"name server\"\n", {}, {}, "{file}", 2,
      "error", "holds white space" },
    { "address_with_space", "[NameService]\nListenIpAddrs=127.0.0.1,\"my host\"\n", {}, {},
      "{file}", 2, "error", "holds white space" },
    { "address_not_of_this_host", "[NameService]\nListenIpAddrs=127.0.0.1,203.0.113.7\n", {}, {},
      "{file}", 2, "error", "203.0.113.7 is not an address of this host" },
    { "config_path_unset", clean, { { "ZOLM_CONFIG_PATH", std::nullopt } }, {},
      "ZOLM_CONFIG_PATH", 0, "error", "not set or empty" },
    { "config_path_not_a_directory", clean, { { "ZOLM_CONFIG_PATH", "/nonexistent/cfg" } }, {},
      "ZOLM_CONFIG_PATH", 0, "error", "is not a directory" },
    { "root_empty", clean, { { "ZOLM_ROOT", "" } }, {}, "ZOLM_ROOT", 0, "error",
      "not set or empty" },
    { "root_not_a_directory", clean, { { "ZOLM_ROOT", "/nonexistent/root" } }, {}, "ZOLM_ROOT", 0,
      "warning", "is not a directory" },
    { "service_configuration_missing", clean, {}, { "-s", "absent.conf" },
      ZOLM_EXAMPLES_DIR "/etc/conf/absent.conf", 0, "error", "does not exist" },
    { "log_directory_missing", std::string (clean) + "[Debug]\nDebugLevel=1\n",
      { { "ZOLM_ROOT", "{dir}" } }, {}, "ZOLM_ROOT", 0, "warning", "log directory" },
  };
}

class ToolCheck : public Tool, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P (ToolCheck, ReportsTheMistakeAtItsLine)
{
  CheckCase const &c = GetParam ();
  for (auto const &v : c.env)
    env_.set (v.first, v.second && *v.second == "{dir}" ? dir_.path () : v.second);
  std::string const file = dir_.write ("tao.cfg", c.settings);
  Strings args = { "--check", "-c", file };
  args.insert (args.end (), c.args.begin (), c.args.end ());
  ToolRun const r = run_tool (args);
  std::string const where = c.where == "{file}" ? file : c.where;
  std::string const prefix =
    where + (c.line ? ":" + std::to_string (c.line) : std::string ()) + ": " + c.severity + ": ";
  EXPECT_EQ (line_count (r.out), 1u) << r.out;
  EXPECT_EQ (r.out.rfind (prefix, 0), 0u) << r.out;
  EXPECT_NE (r.out.find (c.words), std::string::npos) << r.out;
  EXPECT_EQ (r.status, std::string (c.severity) == "error" ? 1 : 0) << r.out;
}

INSTANTIATE_TEST_SUITE_P (Cases, ToolCheck, ::testing::ValuesIn (check_cases),
                          case_name<CheckCase>);

TEST_F (Tool, CheckFindsNothingInTheExamples)
{
  for (const char *file : { "tao.cfg", "tao_ssl.cfg" })
    for (Strings const &extra : { Strings{}, Strings{ "--ssl-port", "9101", "-s", "svc_ssl.conf" } })
      {
        Strings args = { "--check", "-c", examples + "/etc/conf/" + file, "-p", "9100" };
        args.insert (args.end (), extra.begin (), extra.end ());
        ToolRun const r = run_tool (args);
        EXPECT_EQ (r.status, 0) << file;
        EXPECT_EQ (r.out, "") << file;
      }
}

TEST_F (Tool, CheckOfAMissingFileIsAnError)
{
  ToolRun const r = run_tool ({ "--check", "-c", dir_.path () + "/absent.cfg" });
  EXPECT_EQ (r.status, 1);
  EXPECT_EQ (r.out.rfind (dir_.path () + "/absent.cfg: error: cannot be read", 0), 0u) << r.out;
}

namespace
{
  /// A usage error: exit 2, nothing on standard output, one line naming it.
  struct UsageCase
  {
    const char *name;
    Strings args;
    std::string named; // what the line must name
  };

  void PrintTo (const UsageCase &c, std::ostream *os) { *os << c.name; }

  const UsageCase usage_cases[] = {
    { "unknown_short_option", { "-q" }, "'-q'" },
    { "unknown_long_option", { "--quiet", "server" }, "'--quiet'" },
    { "unknown_option_with_value", { "--port=9100" }, "'--port=9100'" },
    { "unknown_option_after_known", { "-p", "9100", "-ORBEvil", "1" }, "'-ORBEvil'" },
    { "settings_file_without_value", { "-c" }, "'-c'" },
    { "port_without_value", { "-p" }, "'-p'" },
    { "svc_conf_without_value", { "--json", "-s" }, "'-s'" },
    { "ssl_port_without_value", { "--ssl-port" }, "'--ssl-port'" },
    { "two_modes", { "--json", "--check" }, "choose one" },
  };

  /// A port value: 0 to 65535 in decimal digits, nothing else.
  struct PortCase
  {
    const char *name;
    const char *option;
    std::string value;
    bool valid;
  };

  void PrintTo (const PortCase &c, std::ostream *os) { *os << c.name; }

  const PortCase port_cases[] = {
    { "plain_zero", "-p", "0", true },
    { "plain_highest", "-p", "65535", true },
    { "plain_leading_zeros", "-p", "09100", true },
    { "secure_zero", "--ssl-port", "0", true },
    { "secure_highest", "--ssl-port", "65535", true },
    { "plain_letters", "-p", "abc", false },
    { "plain_above_range", "-p", "70000", false },
    { "plain_one_above_highest", "-p", "65536", false },
    { "plain_negative", "-p", "-1", false },
    { "plain_trailing_letter", "-p", "9100x", false },
    { "plain_with_an_option_in_it", "-p", "9100 -ORBEvil 1", false },
    { "plain_empty", "-p", "", false },
    { "plain_plus_sign", "-p", "+9100", false },
    { "plain_leading_space", "-p", " 9100", false },
    { "plain_hexadecimal", "-p", "0x10", false },
    { "plain_exponent", "-p", "1e3", false },
    { "plain_beyond_long", "-p", "99999999999999999999", false },
    { "secure_one_above_highest", "--ssl-port", "65536", false },
    { "secure_negative", "--ssl-port", "-1", false },
    { "secure_letters", "--ssl-port", "x", false },
    { "secure_empty", "--ssl-port", "", false },
    { "secure_beyond_int", "--ssl-port", "99999999999", false },
  };

  /// Two command lines that must give the same output.
  struct SpellingCase
  {
    const char *name;
    Strings args;
    Strings same_as;
  };

  void PrintTo (const SpellingCase &c, std::ostream *os) { *os << c.name; }

  const std::string ssl_cfg = examples + "/etc/conf/tao_ssl.cfg";

  const SpellingCase spelling_cases[] = {
    { "long_option_joined_by_equals", { "-c", ssl_cfg, "-p", "9100", "--ssl-port=9101" },
      { "-c", ssl_cfg, "-p", "9100", "--ssl-port", "9101" } },
    { "port_joined_to_short_option", { "-p9100" }, { "-p", "9100" } },
    { "settings_file_joined", { "-c" + ssl_cfg, "-p", "9100", "--ssl-port", "9101" },
      { "-c", ssl_cfg, "-p", "9100", "--ssl-port", "9101" } },
    { "svc_conf_joined", { "-c", ssl_cfg, "-ssvc_ssl_half.conf", "--ssl-port", "9101" },
      { "-c", ssl_cfg, "-s", "svc_ssl_half.conf", "--ssl-port", "9101" } },
    { "options_in_any_order", { "--ssl-port", "9101", "-p", "9100", "-c", ssl_cfg, "--line" },
      { "--line", "-c", ssl_cfg, "-p", "9100", "--ssl-port", "9101" } },
    { "last_of_a_repeated_option", { "-p", "1", "-p", "9100" }, { "-p", "9100" } },
    { "help_short", { "-h" }, { "--help" } },
    { "version_short", { "-V" }, { "--version" } },
  };

  /// What the server gets: everything after "--" or the first word that
  /// is not an option, as it stands.
  struct ServerArgsCase
  {
    const char *name;
    Strings args;
    Strings server;
  };

  void PrintTo (const ServerArgsCase &c, std::ostream *os) { *os << c.name; }

  const ServerArgsCase server_args_cases[] = {
    { "after_double_dash", { "-p", "9100", "--", "server", "-x" }, { "server", "-x" } },
    { "after_first_word", { "-p", "9100", "server", "-x", "1" }, { "server", "-x", "1" } },
    { "our_options_after_first_word", { "server", "--json", "-p", "1" },
      { "server", "--json", "-p", "1" } },
    { "options_after_double_dash", { "--", "-q", "--check" }, { "-q", "--check" } },
    { "second_double_dash_kept", { "--", "server", "--", "x" }, { "server", "--", "x" } },
    { "single_dash_is_a_word", { "-", "x" }, { "-", "x" } },
  };
}

class ToolUsage : public Tool, public ::testing::WithParamInterface<UsageCase>
{
};

TEST_P (ToolUsage, IsOneLineNamingItAndExitTwo)
{
  ToolRun const r = run_tool (GetParam ().args);
  EXPECT_EQ (r.status, 2);
  EXPECT_EQ (r.out, "");
  EXPECT_EQ (line_count (r.err), 1u) << r.err;
  EXPECT_NE (r.err.find (GetParam ().named), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P (Cases, ToolUsage, ::testing::ValuesIn (usage_cases),
                          case_name<UsageCase>);

class ToolPort : public Tool, public ::testing::WithParamInterface<PortCase>
{
};

TEST_P (ToolPort, IsAWholeNumberUpTo65535)
{
  PortCase const &c = GetParam ();
  Strings args = { "-c", ssl_cfg, c.option, c.value };
  if (std::string (c.option) == "--ssl-port")
    args.insert (args.end (), { "-p", "9100" });
  ToolRun const r = run_tool (args);
  if (c.valid)
    {
      EXPECT_EQ (r.status, 0) << r.err;
      std::string const port = std::to_string (std::atoi (c.value.c_str ()));
      EXPECT_NE (r.out.find (std::string (c.option) == "-p" ? ":" + port + "\n"
                                                          : "ssl_port=" + port + "\n"),
                 std::string::npos)
        << r.out;
      return;
    }
  EXPECT_EQ (r.status, 2);
  EXPECT_EQ (r.out, "");
  EXPECT_EQ (line_count (r.err), 1u) << r.err;
  EXPECT_NE (r.err.find (std::string (c.option) + " '" + c.value + "'"), std::string::npos)
    << r.err;
  EXPECT_NE (r.err.find ("from 0 to 65535"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P (Cases, ToolPort, ::testing::ValuesIn (port_cases),
                          case_name<PortCase>);

class ToolSpelling : public Tool, public ::testing::WithParamInterface<SpellingCase>
{
};

TEST_P (ToolSpelling, GivesTheSameOutput)
{
  ToolRun const a = run_tool (GetParam ().args);
  ToolRun const b = run_tool (GetParam ().same_as);
  EXPECT_EQ (a.status, 0) << a.err;
  EXPECT_EQ (a.status, b.status);
  EXPECT_EQ (a.out, b.out);
  EXPECT_EQ (a.err, b.err);
  EXPECT_NE (a.out, "");
}

INSTANTIATE_TEST_SUITE_P (Cases, ToolSpelling, ::testing::ValuesIn (spelling_cases),
                          case_name<SpellingCase>);

class ToolServerArgs : public Tool, public ::testing::WithParamInterface<ServerArgsCase>
{
};

TEST_P (ToolServerArgs, ArePassedOnAsTheyStand)
{
  ToolRun const r = run_tool (GetParam ().args);
  EXPECT_EQ (r.status, 0) << r.err;
  std::string expected;
  for (auto const &word : GetParam ().server)
    expected += word + "\n";
  EXPECT_EQ (r.out.substr (0, expected.size ()), expected);
  EXPECT_NE (r.out.find ("-ORBInitRef\n"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P (Cases, ToolServerArgs, ::testing::ValuesIn (server_args_cases),
                          case_name<ServerArgsCase>);

TEST_F (Tool, HelpAndVersion)
{
  ToolRun const help = run_tool ({ "--help" });
  EXPECT_EQ (help.status, 0);
  for (const char *option : { "-c FILE", "-p PORT", "-s SVCCONF", "--ssl-port", "-h, --help",
                              "-V, --version", "--json", "--line", "--explain", "--check",
                              "Exit status" })
    EXPECT_NE (help.out.find (option), std::string::npos) << option;
  ToolRun const version = run_tool ({ "--version" });
  EXPECT_EQ (version.status, 0);
  EXPECT_EQ (version.out, "zolm-tao-args " ZOLM_VERSION "\n");
}
