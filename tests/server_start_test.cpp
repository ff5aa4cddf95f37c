// How a server starts, as the tool reads it: a deployment file in place of
// the caller's environment and options, staged candidates read where the
// deployment reads their final files, and --strict. Each case is a
// deployment in a temporary directory, the tool run on it as a play would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#  include <pwd.h>
#  include <unistd.h>
#endif

#include "ToolRun.h"

using namespace zolm_test;
namespace fs = std::filesystem;

namespace
{
  /// One run: the files of the deployment ({dir} is its directory), the
  /// tool's arguments, what it must print and exit with.
  struct StartCase
  {
    // Becomes part of the test's name below, so gtest takes only letters, digits and underscores
    // here, and each name only once.
    std::string name;
    // Pairs of a path below the directory and a content. {dir} is filled in for the content, not
    // for the path.
    std::vector<std::pair<std::string, std::string>> files;
    Strings args;
    int status;
    // A plain entry must match a whole line, after {dir} is filled in. The text after "!" may
    // stand nowhere in the output, not even inside a line, and is searched as written, so {dir}
    // would not be replaced there.
    std::vector<std::string> lines; // each a line of standard output, or "!TEXT": not in it
    // What the tool gets on standard input, {dir} filled in; the case that stages {dir}/app.env=-
    // puts the real deployment there.
    std::string input = {};
    // The directory must already exist through an entry of files: srv does because srv/server.log
    // is written.
    std::vector<std::pair<std::string, int>> modes = {}; // directories' modes, set after writing
    bool as_root = false;                                // judged as another user: root only
  };
  // gtest finds this through the type's namespace and prints the name for a parameter; without it
  // the struct would appear as raw bytes.
  void PrintTo (const StartCase &c, std::ostream *os) { *os << c.name; }

  const char settings[] = "[NameService]\nhostname=127.0.0.1\nport=2809\nListenIpAddrs=127.0.0.1\n";
  const char secure_settings[] =
    "[NameService]\nhostname=127.0.0.1\nport=2809\nListenIpAddrs=127.0.0.1\nssl=enable\n"
    "sslport=2810\n";
  const char fully_secure[] =
    "dynamic SSLIOP_Factory Service_Object * TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() "
    "\"-SSLAuthenticate NONE\"\nstatic Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n";
  // Differs from fully_secure in the factory's options alone. With -SSLNoProtection the staged
  // case expects the plain address, corbaloc:iiop on port 2809, although the settings say
  // ssl=enable. The file in place lacks that option, so the address shows that the candidate was
  // read.
  const char half_secure[] =
    "dynamic SSLIOP_Factory Service_Object * TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() "
    "\"-SSLNoProtection\"\nstatic Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n";
  // The server's start, all of it in the file.
  const char start[] = "ZOLM_ROOT={dir}\nZOLM_CONFIG_PATH={dir}/conf\nZOLM_SERVER_DIRECTORY={dir}\n"
                       "ZOLM_SERVER_SETTINGS=conf/tao.cfg\nZOLM_SERVER_PORT=9100\n"
                       "ZOLM_SERVER_ARGS=server -name 'app one'\n";

  const StartCase start_cases[] = {
    { "TheFileStandsForTheCallersOptionsAndVariables",
      { { "app.env", start }, { "conf/tao.cfg", settings }, { "conf/svc.conf", "" } },
      { "--deployment", "{dir}/app.env" }, 0,
      { "server", "-name", "app", "one", "iiop://127.0.0.1:9100", "{dir}/conf/svc.conf", "!/caller" } },
    { "AnOptionBesideItOverridesItsKey",
      { { "app.env", start }, { "conf/tao.cfg", settings }, { "conf/svc.conf", "" } },
      { "--deployment", "{dir}/app.env", "-p", "9200", "--", "other" }, 0,
      { "other", "iiop://127.0.0.1:9200", "!-name" } },
    { "AVariablesFindingStandsAtItsLine",
      { { "app.env", std::string (start) + "ZOLM_CONFIG_PATH={dir}/nowhere\n" },
        { "conf/tao.cfg", settings } },
      { "--check", "--deployment", "{dir}/app.env" }, 1,
      { "{dir}/app.env:7: error: ZOLM_CONFIG_PATH: \"{dir}/nowhere\" is not a directory; set it "
        "to the directory of the service configuration files" } },
    { "AMistypedKeyIsNamedWithTheOneMeant",
      { { "app.env", std::string (start) + "ZOLM_SERVER_PROT=1\n" },
        { "conf/tao.cfg", settings }, { "conf/svc.conf", "" } },
      { "--check", "--deployment", "{dir}/app.env" }, 1,
      { "{dir}/app.env:7: error: \"ZOLM_SERVER_PROT\" is not a name the server or the tool "
        "reads; did you mean ZOLM_SERVER_PORT? (names are case-sensitive)" } },
    { "AStagedSettingsFileIsJudgedAtItsFinalPath",
      { { "app.env", start }, { "conf/tao.cfg", settings }, { "conf/svc.conf", "" },
        { "new.cfg", std::string (settings) + "ListenIpAdrs=127.0.0.2\n" } },
      { "--check", "--deployment", "{dir}/app.env", "--staged", "{dir}/conf/tao.cfg={dir}/new.cfg" },
      0, { "{dir}/conf/tao.cfg:5: warning: 'ListenIpAdrs' is not a setting of [NameService]; the "
           "library reads 'ListenIpAddrs'; rename it" } },
    { "TheDeploymentsRelativeNameIsTheSameFile",
      { { "app.env", start }, { "conf/tao.cfg", settings }, { "conf/svc.conf", "" },
        { "new.cfg", "[NameService]\nport=x\n" } },
      { "--check", "--deployment", "{dir}/app.env", "--staged", "./conf/../conf/tao.cfg={dir}/new.cfg" },
      1, { "!staged-not-read", "!never reads" } },
    { "AStrictCheckFailsOnAWarning",
      { { "app.env", start }, { "conf/tao.cfg", settings }, { "conf/svc.conf", "" },
        { "new.cfg", std::string (settings) + "ListenIpAdrs=127.0.0.2\n" } },
      { "--check", "--strict", "--deployment", "{dir}/app.env", "--staged",
        "{dir}/conf/tao.cfg={dir}/new.cfg" },
      1, {} },
    { "AStagedFileTheDeploymentNeverReadsIsAnError",
      { { "app.env", start }, { "conf/tao.cfg", settings }, { "conf/svc.conf", "" },
        { "new.cfg", settings } },
      { "--check", "--deployment", "{dir}/app.env", "--staged", "{dir}/conf/other.cfg={dir}/new.cfg" },
      1, { "{dir}/conf/other.cfg: error: staged, but the deployment never reads this file: the "
           "check did not look at its candidate; give the path as the deployment names it (its "
           "settings, service configuration, certificate, key, CA or DH file)" } },
    { "AStagedServiceConfigurationDecidesHalfSecurity",
      { { "app.env", std::string (start) + "ZOLM_SERVER_SSL_PORT=9101\n" },
        { "conf/tao.cfg", secure_settings }, { "conf/svc_ssl.conf", fully_secure },
        { "new.conf", half_secure } },
      { "--deployment", "{dir}/app.env", "--staged", "{dir}/conf/svc_ssl.conf={dir}/new.conf" },
      0, { "NameService=corbaloc:iiop:127.0.0.1:2809/NameService", "{dir}/conf/svc_ssl.conf" } },
    { "TheDeploymentFileItselfCanBeStagedFromStandardInput",
      { { "app.env", "ZOLM_ROOT=/nowhere\n" }, { "conf/tao.cfg", settings }, { "conf/svc.conf", "" } },
      { "--deployment", "{dir}/app.env", "--staged", "{dir}/app.env=-" }, 0,
      { "-name", "{dir}/conf/svc.conf", "!/nowhere" }, start },
    { "AServerUserThatDoesNotExistIsAnError",
      { { "app.env", std::string (start) + "ZOLM_SERVER_USER=no-such-user-here\n" },
        { "conf/tao.cfg", settings }, { "conf/svc.conf", "" } },
      { "--check", "--deployment", "{dir}/app.env" }, 1,
      { "{dir}/app.env:7: error: ZOLM_SERVER_USER \"no-such-user-here\" is no user of this host: "
        "the unit cannot start the server; name the user the server's unit runs it as (User=)" } },
    { "AServerDirectoryThatCannotBeEnteredStandsAtItsLineBesideTheUser",
      { { "app.env", "ZOLM_ROOT={dir}\nZOLM_CONFIG_PATH={dir}/conf\nZOLM_SERVER_DIRECTORY={dir}/gone\n"
                     "ZOLM_SERVER_USER=no-such-user-here\n" },
        { "conf/svc.conf", "" } },
      { "--check", "--deployment", "{dir}/app.env" }, 1,
      { "{dir}/app.env:3: error: {dir}/gone: the server's working directory "
        "(ZOLM_SERVER_DIRECTORY) cannot be entered (No such file or directory): the server cannot "
        "run there, and the relative paths its ORB opens are not looked for; create it, or "
        "correct the path given with ZOLM_SERVER_DIRECTORY",
        "{dir}/app.env:4: error: ZOLM_SERVER_USER \"no-such-user-here\" is no user of this host: "
        "the unit cannot start the server; name the user the server's unit runs it as (User=)" } },
    { "TheServerDirectoryIsEnteredAsTheServersUser",
      { { "app.env", "ZOLM_ROOT={dir}\nZOLM_CONFIG_PATH={dir}/conf\nZOLM_SERVER_DIRECTORY={dir}/srv\n"
                     "ZOLM_SERVER_SETTINGS={dir}/conf/tao.cfg\nZOLM_SERVER_USER=nobody\n" },
        { "conf/tao.cfg", settings }, { "conf/svc.conf", "" }, { "srv/server.log", "" } },
      { "--check", "--deployment", "{dir}/app.env" }, 1,
      { "{dir}/app.env:3: error: {dir}/srv: the server's working directory "
        "(ZOLM_SERVER_DIRECTORY) cannot be entered (\"nobody\" may not enter \"{dir}/srv\" (mode "
        "0700, owner uid 0, group gid 0, read as its other bits)): the server cannot run there, "
        "and the relative paths its ORB opens are not looked for; let the server's user enter it "
        "(x permission on it and the directories above it), or run the check as that user" },
      {}, { { "srv", 0700 } }, true },
  };

  // Works on its own copy of text and replaces every {dir}, whose length is the 5 below. Each
  // search starts again at the beginning, so the loop ends only if dir does not itself contain
  // {dir}.
  std::string filled (std::string text, const std::string &dir)
  {
    for (size_t at; (at = text.find ("{dir}")) != std::string::npos;)
      text.replace (at, 5, dir);
    return text;
  }
}

// gtest builds the fixture anew for each case, so no case finds the files or modes of the one
// before it.
class ServerStart : public ::testing::TestWithParam<StartCase>
{
protected:
  TempDir dir_;
};

TEST_P (ServerStart, IsReadFromTheDeploymentFileAndItsStagedFiles)
{
  StartCase const &c = GetParam ();
#if defined(_WIN32)
  if (c.as_root)
    GTEST_SKIP () << "another user is not judged on Windows";
#else
  // The expected text names owner uid 0, which the directory has only if root made it, and judges
  // nobody, who must exist on the host.
  if (c.as_root && (::geteuid () != 0 || !::getpwnam ("nobody")))
    GTEST_SKIP () << "needs root and the user nobody";
#endif
  // Files come first and modes after: a mode is set on a directory that writing has created, and
  // fs::permissions throws if the path is not there.
  for (auto const &file : c.files)
    dir_.write (file.first, filled (file.second, dir_.path ()));
  for (auto const &mode : c.modes)
    fs::permissions (fs::u8path (dir_.path () + "/" + mode.first),
                     static_cast<fs::perms> (mode.second));
  // Each run below has ZOLM_ROOT=/caller in its environment; the entry "!/caller" of the first
  // case shows that the deployment file stands in its place.
  Strings args;
  for (auto const &a : c.args)
    args.push_back (filled (a, dir_.path ()));
  // The caller's own variables are not the server's.
  ToolRun const r = run_program (Launch{ ZOLM_TOOL_PATH, args,
                                         { { "ZOLM_ROOT", "/caller" },
                                           { "ZOLM_CONFIG_PATH", "/caller/conf" },
                                           { "ZOLM_TAO_DEBUG_QELD", std::nullopt } },
                                         filled (c.input, dir_.path ()) });
  // Expected and not asserted, so a wrong status does not hide which lines are missing.
  EXPECT_EQ (r.status, c.status) << r.out << r.err;
  for (auto const &line : c.lines)
    {
      // Newlines are put around the searched line and before the output, so that a whole line has
      // to match, the first one included: "other" is found as a line but not within "another". The
      // last line is found only if the tool ends it with a newline.
      if (line[0] == '!')
        EXPECT_EQ (r.out.find (line.substr (1)), std::string::npos) << r.out;
      else
        EXPECT_NE (("\n" + r.out).find ("\n" + filled (line, dir_.path ()) + "\n"),
                   std::string::npos)
          << filled (line, dir_.path ()) << "\nnot in:\n" << r.out << r.err;
    }
}

// Makes one test per row and ends its name with the row's name, so a single case can be run with
// --gtest_filter.
INSTANTIATE_TEST_SUITE_P (Deployments, ServerStart, ::testing::ValuesIn (start_cases),
                          [] (const ::testing::TestParamInfo<StartCase> &i) { return i.param.name; });
