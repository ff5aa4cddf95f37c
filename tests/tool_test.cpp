// zolm-tao-args run as a process: its vector is the library's, and its
// usage and failures follow the usual conventions.
#include <fcntl.h>
#include <sys/wait.h>

#include <iterator>

#include "Zolm_Tao_Cfg.h"
#include "OptionTest.h"

using namespace zolm_test;

namespace
{
  struct ToolRun
  {
    int status;
    std::string out;
    std::string err;
  };

  std::string slurp (const std::string &path)
  {
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), {});
  }

  ToolRun run_tool (const Strings &args, const TempDir &dir)
  {
    std::string const out = dir.path () + "/.out", err = dir.path () + "/.err";
    Strings full = { ZOLM_TOOL_PATH };
    full.insert (full.end (), args.begin (), args.end ());
    Argv argv (full);
    pid_t const pid = ::fork ();
    if (pid == 0)
      {
        int const o = ::open (out.c_str (), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int const e = ::open (err.c_str (), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2 (o, 1);
        ::dup2 (e, 2);
        ::execv (ZOLM_TOOL_PATH, argv.get ());
        ::_exit (127);
      }
    int status = 0;
    ::waitpid (pid, &status, 0);
    ToolRun r = { WIFEXITED (status) ? WEXITSTATUS (status) : -1, slurp (out), slurp (err) };
    ::unlink (out.c_str ());
    ::unlink (err.c_str ());
    return r;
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
  ToolRun const r = run_tool ({ "-p", "9100", "--", "server", "-x" }, dir_);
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
      ToolRun const r = run_tool (args, dir_);
      EXPECT_EQ (r.status, 0) << svc;
      EXPECT_EQ (r.out, expected) << svc;
    }
}

TEST_F (Tool, SslPortWithoutPortListensNowhere)
{
  ToolRun const r = run_tool ({ "-c", examples + "/etc/conf/tao_ssl.cfg", "--ssl-port", "1" },
                          dir_);
  EXPECT_EQ (r.status, 0);
  EXPECT_EQ (r.out.find ("-ORBEndpoint"), std::string::npos);
}

TEST_F (Tool, NullResultSaysWhatToLookAt)
{
  for (auto const &args : { Strings{ "-c", dir_.path () + "/missing.cfg" },
                            Strings{ "-c", examples + "/etc/conf/tao.cfg", "--ssl-port", "2" } })
    {
      env_.set ("ZOLM_CONFIG_PATH", args.size () > 2 ? std::optional<std::string> ()
                                                     : examples + "/etc/conf");
      ToolRun const r = run_tool (args, dir_);
      EXPECT_EQ (r.status, 1);
      EXPECT_EQ (r.out, "");
      EXPECT_EQ (line_count (r.err), 1u) << r.err;
      EXPECT_NE (r.err.find (args[1]), std::string::npos) << r.err;
      EXPECT_NE (r.err.find ("ZOLM_CONFIG_PATH"), std::string::npos) << r.err;
    }
}

TEST_F (Tool, UsageErrorsAreOneLineAndExitTwo)
{
  for (auto const &args : { Strings{ "-q" }, Strings{ "-c" }, Strings{ "--ssl-port", "x" },
                            Strings{ "--ssl-port", "1", "-p", "12a" },
                            Strings{ "--ssl-port", "99999999999" },
                            Strings{ "--ssl-port", "" } })
    {
      ToolRun const r = run_tool (args, dir_);
      EXPECT_EQ (r.status, 2) << args[0];
      EXPECT_EQ (r.out, "");
      EXPECT_EQ (line_count (r.err), 1u) << r.err;
    }
}

TEST_F (Tool, HelpAndVersion)
{
  ToolRun const help = run_tool ({ "--help" }, dir_);
  EXPECT_EQ (help.status, 0);
  for (const char *option : { "-c FILE", "-p PORT", "-s SVCCONF", "--ssl-port", "--help",
                              "--version", "Exit status" })
    EXPECT_NE (help.out.find (option), std::string::npos) << option;
  ToolRun const version = run_tool ({ "--version" }, dir_);
  EXPECT_EQ (version.status, 0);
  EXPECT_EQ (version.out, "zolm-tao-args " ZOLM_VERSION "\n");
}
