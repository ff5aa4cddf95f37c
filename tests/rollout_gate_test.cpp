// The roll-out gate: deployments whose ORB fails for a reason in their
// files are --check errors, and every --check error fails --probe. Each
// case was run by hand against a real TAO 2.2.2 ORB (ORB_init on the
// vector, the endpoints opened, a bind in the Naming Service).
#include <regex>
#include <set>
#include <string>

#include "host/PortPrivilege.h"
#include "ToolRun.h"

using namespace tao_args;

using namespace zolm_test;

namespace
{
  const char naming[] = "[NameService]\nhostname=127.0.0.1\nport=22809\n";
  const char listening[] = "[NameService]\nhostname=127.0.0.1\nport=22809\nListenIpAddrs=127.0.0.1\n";
  const char secure[] = "[NameService]\nhostname=127.0.0.1\nport=22809\nListenIpAddrs=127.0.0.1\n"
                        "ssl=enable\nsslport=22810\n";

  const char half_secure[] =
    "dynamic SSLIOP_Factory Service_Object * TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() "
    "\"-SSLNoProtection\"\nstatic Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n";

  // -SSLNoProtection at byte 1017 of its line: across the library's first
  // two pieces of it.
  const std::string long_line_factory = [] {
    std::string const head =
      "dynamic SSLIOP_Factory Service_Object * TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"";
    return head + std::string (1017 - head.size (), ' ') + "-SSLNoProtection\"";
  }();

  struct GateCase
  {
    const char *name;
    std::string settings;
    Strings args;
    std::set<std::string> codes; // "error:CODE", "warning:CODE"; empty: none
  };

  void PrintTo (const GateCase &c, std::ostream *os) { *os << c.name; }

  std::string with (const char *base, const std::string &orb) { return base + ("[ORB]\n" + orb + "\n"); }

  const GateCase gate_cases[] = {
    { "working", listening, { "-p", "23200" }, {} },
    { "svc_conf_without_its_file", with (listening, "orbext=-ORBNodelay 1 -ORBSvcConf"),
      { "-p", "23201" }, { "error:missing-value" } },
    { "svc_conf_directive_without_its_directive", with (listening, "orbext=-ORBSvcConfDirective"),
      { "-p", "23202" }, { "error:missing-value" } },
    { "quote_that_cuts_the_value", with (listening, "orbext=-ORBSvcConf \"svc.conf"),
      { "-p", "23203" }, { "error:unmatched-quote" } },
    { "addresses_separated_by_semicolon",
      std::string (naming) + "ListenIpAddrs=127.0.0.1;127.0.0.2\n", { "-p", "23204" },
      { "error:bad-separator" } },
    { "mistyped_listen_option",
      with (listening, "orbext=-ORBListenEndpoint iiop://127.0.0.1:23206"), { "-p", "23205" },
      { "error:unknown-option" } },
    // A "\n" copied from a script: the service configurator matches its
    // options as whole words, and ORB_init fails on the rest.
    { "svc_conf_with_a_backslash_n_pasted_onto_it",
      with (listening, "orbext=-ORBSvcConf\\n {dir}/svc.conf"), { "-p", "23242" },
      { "error:unknown-option" } },
    { "svc_conf_with_a_letter_joined", with (listening, "orbext=-ORBSvcConfX {dir}/svc.conf"),
      { "-p", "23243" }, { "error:unknown-option" } },
    { "svc_conf_with_its_file_joined", with (listening, "orbext=-ORBSvcConf{dir}/svc.conf"),
      { "-p", "23244" }, { "error:unknown-option" } },
    // The ORB's own options, and -ORBDebugLevel, take a joined value.
    { "debug_level_with_its_value_joined", with (listening, "orbext=-ORBDebugLevel0"),
      { "-p", "23245" }, {} },
    { "svc_conf_in_orbext_missing", with (listening, "orbext=-ORBSvcConf /nonexistent/x.conf"),
      { "-p", "23207" }, { "error:missing-file" } },
    { "orbext_endpoint_equal_to_the_settings",
      with (listening, "orbext=-ORBEndpoint iiop://127.0.0.1:23208"), { "-p", "23208" },
      { "error:duplicate-endpoint" } },
    { "every_address_and_one_on_the_same_port",
      std::string (naming) + "ListenAllIp=enable\n[ORB]\norbext=-ORBEndpoint iiop://127.0.0.1:23226\n",
      { "-p", "23226" }, { "error:duplicate-endpoint" } },
    { "ssl_port_equal_to_the_port", secure,
      { "-p", "23209", "--ssl-port", "23209", "-s", "half.conf" }, { "error:same-ports" } },
    { "iiop_factory_beside_ssliop", secure,
      { "-p", "23210", "--ssl-port", "23211", "-s", "both.conf" }, { "error:two-factories" } },
    { "ssliop_loaded_but_not_a_protocol", secure,
      { "-p", "23212", "--ssl-port", "23213", "-s", "dynamic_only.conf" },
      { "error:ssliop-not-used" } },
    { "no_protection_in_another_letter_case", secure,
      { "-p", "23230", "--ssl-port", "23231", "-s", "lower_case.conf" },
      { "error:no-protection-case" } },
    // The library finds the text in a comment; the ORB requires protection.
    { "no_protection_only_in_a_comment", secure,
      { "-p", "23232", "--ssl-port", "23233", "-s", "comment.conf" },
      { "error:no-protection-misread" } },
    // The plain entry names the Naming Service over iiop; the factory
    // allows protected calls only.
    { "fully_secure_factory_with_an_iiop_reference", secure, { "-p", "23313", "-s", "strict.conf" },
      { "error:policy" } },
    { "half_secure", secure, { "-p", "23214", "--ssl-port", "23215", "-s", "half.conf" }, {} },
    // The factory hands the list to OpenSSL, which knows none of it:
    // ORB_init fails (INITIALIZE), half secure or not.
    { "cipher_list_openssl_does_not_know", secure,
      { "-p", "23254", "--ssl-port", "23255", "-s", "cipher.conf" }, { "error:bad-cipher-list" } },
    // The configurator stops at the tab: the factory loads without its
    // parameters, the Resource_Factory line is never read. Nothing is
    // concluded from that line's absence.
    { "tab_inside_the_factory_parameters", secure,
      { "-p", "23246", "--ssl-port", "23247", "-s", "tab.conf" },
      { "error:unclosed-quote", "error:no-protection-misread" } },
    // The library reads a long line in pieces of 1022 characters and does
    // not see the text across two of them; the ORB does.
    { "no_protection_across_the_library_pieces", secure,
      { "-p", "23248", "--ssl-port", "23249", "-s", "long.conf" },
      { "error:no-protection-case" } },
    // The splitter removes the quotes, and the ORB reads a '+' before the
    // digits: the reference names the port meant.
    { "naming_port_in_single_quotes",
      std::string ("[NameService]\nhostname=127.0.0.1\nport='22809'\nListenIpAddrs=127.0.0.1\n"),
      { "-p", "23258" }, {} },
    { "naming_port_with_a_plus_sign",
      std::string ("[NameService]\nhostname=127.0.0.1\nport=+22809\nListenIpAddrs=127.0.0.1\n"),
      { "-p", "23259" }, {} },
    { "ssl_port_with_a_plus_sign_and_quotes",
      std::string ("[NameService]\nhostname=127.0.0.1\nport=22809\nListenIpAddrs=127.0.0.1\n"
                   "ssl=enable\nsslport='+22810'\n"),
      { "-p", "23260", "--ssl-port", "23261", "-s", "strict.conf" }, {} },
    { "port_key_mistyped", std::string ("[NameService]\nhostname=127.0.0.1\nprot=22809\n"),
      {}, { "error:misspelt-naming-key" } },
    // A line end lost: the next header runs into the address (BAD_PARAM
    // minor 9), and what followed it lands in [NameService].
    { "listen_address_run_into_a_header",
      std::string ("[NameService]\nhostname=127.0.0.1\nport=22809\nListenIpAddrs=127.0.0.1[ORB]\n"
                   "orbext=-ORBNodelay 1\n"),
      { "-p", "23290" }, { "error:bad-host-name", "warning:unknown-key" } },
    { "one_address_twice_in_an_endpoint",
      with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23234,127.0.0.1:23234"), {},
      { "error:duplicate-endpoint" } },
    { "one_address_twice_across_the_parts_of_a_value",
      with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23235;iiop://127.0.0.1:23235"), {},
      { "error:duplicate-endpoint" } },
    // The span's first port is held, its second is free: the ORB takes it.
    { "port_span_after_an_endpoint_on_its_first_port",
      with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23236;iiop://127.0.0.1:23236/portspan=2"),
      {}, {} },
    // The span took the port the next endpoint names.
    { "endpoint_on_the_port_a_span_took_before_it",
      with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23238/portspan=2;iiop://127.0.0.1:23238"),
      {}, { "error:duplicate-endpoint" } },
    { "port_span_whose_ports_are_all_held",
      with (listening, "orbext=-ORBEndpoint iiop://127.0.0.1:23240;iiop://127.0.0.1:23240/portspan=2"),
      { "-p", "23241" }, { "error:duplicate-endpoint" } },
    { "port_span_with_its_first_port_taken",
      with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23000/portspan=3"), {}, {} },
    // The ORB reads the reference's host up to the first ':'.
    { "naming_host_an_ipv6_address_without_brackets",
      std::string ("[NameService]\nhostname=::1\nport=22809\n"), {}, { "error:unbracketed-ipv6" } },
    { "endpoint_option_unknown", with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23217/foo=1"),
      {}, { "error:unknown-endpoint-option" } },
    // The ORB starts, and its references name the host "127.0.0.1/portspan=2".
    { "endpoint_options_separated_by_a_slash",
      with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23225/hostname_in_ior=127.0.0.1/portspan=2"),
      {}, { "error:bad-endpoint" } },
    { "port_span_zero", with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23217/portspan=0"),
      {}, { "error:bad-endpoint" } },
    { "empty_endpoint_after_semicolon",
      with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23222;"), {}, { "error:bad-endpoint" } },
    { "protocol_no_factory_serves", with (naming, "orbext=-ORBEndpoint uiop:///tmp/zolm-x"), {},
      { "error:unknown-protocol" } },
    { "value_missing_before_an_option",
      with (listening, "orbext=-ORBNodelay -ORBDottedDecimalAddresses 1"), { "-p", "23218" },
      { "error:missing-value" } },
    // ORB_init reads on from the valueless option's place in its list:
    // an option after it there is taken, one before it fails.
    { "value_missing_before_an_option_the_orb_reads_after_it",
      with (listening, "orbext=-ORBNodelay -ORBKeepalive 1"), { "-p", "23262" },
      { "warning:ignored-option" } },
    { "value_missing_before_an_option_the_orb_reads_before_it",
      with (listening, "orbext=-ORBKeepalive -ORBNodelay 1"), { "-p", "23263" },
      { "error:missing-value" } },
    { "server_argument_without_its_value_before_the_naming_reference", listening,
      { "-p", "23264", "--", "-ORBNodelay" }, { "warning:ignored-option" } },
    // The service configurator takes these out first: the ORB never sees
    // them beside the next option.
    { "debug_level_without_its_value", with (listening, "orbext=-ORBDebugLevel -ORBKeepalive 1"),
      { "-p", "23219" }, { "warning:ignored-option" } },
    { "value_missing_before_svc_conf", with (listening, "orbext=-ORBNodelay -ORBSvcConf svc.conf"),
      { "-p", "23228" }, { "warning:ignored-option", "warning:relative-path" } },
    { "value_missing_at_the_end", with (listening, "orbext=-ORBNodelay"), { "-p", "23229" },
      { "warning:ignored-option" } },
    { "second_naming_reference",
      with (listening, "orbext=-ORBInitRef NameService=corbaloc:iiop:127.0.0.1:22809/NameService"),
      { "-p", "23220" }, { "error:duplicate-initref" } },
    { "initial_reference_without_its_equals", with (listening, "orbext=-ORBInitRef Foo"),
      { "-p", "23301" }, { "error:bad-initref" } },
    // SSLIOP's ORB initializer registers once: the library's file named again.
    { "ssliop_loaded_twice", with (secure, "orbext=-ORBSvcConf {dir}/half.conf"),
      { "-p", "23303", "--ssl-port", "23304", "-s", "half.conf" },
      { "error:ssliop-loaded-twice" } },
    // localhost is 127.0.0.1, which the settings already listen on.
    { "a_name_for_an_address_already_listened_on",
      with (listening, "orbext=-ORBEndpoint iiop://localhost:23307"), { "-p", "23307" },
      { "error:duplicate-endpoint" } },
    // Directives on the command line load services as a file's do.
    { "ssliop_loaded_by_directives",
      with (naming, "orbext=-ORBSvcConfDirective \"dynamic SSLIOP_Factory Service_Object * "
                    "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \\\"-SSLNoProtection\\\"\" "
                    "-ORBSvcConfDirective \"static Resource_Factory "
                    "\\\"-ORBProtocolFactory SSLIOP_Factory\\\"\" "
                    "-ORBEndpoint iiop://127.0.0.1:23500/ssl_port=23501"),
      {}, {} },
    // The service configurator skips a directive it cannot read, as it
    // skips a file's line, and the ORB starts without it.
    { "directive_the_configurator_cannot_read", with (naming, "orbext=-ORBSvcConfDirective hello"),
      {}, { "error:syntax-error" } },
    { "directive_keyword_in_another_letter_case",
      with (naming, "orbext=-ORBSvcConfDirective \"Static Resource_Factory "
                    "\\\"-ORBResourceUsage ignored\\\"\""),
      {}, { "error:keyword-case" } },
    // A command line's directive that fails makes ORB_init fail; a
    // file's is counted and the ORB starts.
    { "directive_suspending_a_service_not_loaded",
      with (naming, "orbext=-ORBSvcConfDirective \"suspend Foo\""), {},
      { "error:service-not-loaded" } },
    { "directive_suspending_a_service_of_the_orb",
      with (naming, "orbext=-ORBSvcConfDirective \"suspend Resource_Factory\""), {}, {} },
    { "directive_resuming_a_service_removed_before",
      with (naming, "orbext=-ORBSvcConfDirective \"remove TAO_Codeset\" "
                    "-ORBSvcConfDirective \"resume TAO_Codeset\""),
      {}, { "error:service-not-loaded" } },
    { "directive_resuming_a_service_suspended_before",
      with (naming, "orbext=-ORBSvcConfDirective \"suspend TAO_Codeset\" "
                    "-ORBSvcConfDirective \"resume TAO_Codeset\""),
      {}, {} },
    { "file_removing_a_service_not_loaded", listening, { "-p", "23256", "-s", "remove_foo.conf" },
      {} },
    { "file_removing_the_resource_factory", listening,
      { "-p", "23257", "-s", "remove_core.conf" }, { "error:core-service-removed" } },
    { "directive_removing_the_client_strategy_factory",
      with (naming, "orbext=-ORBSvcConfDirective \"remove Client_Strategy_Factory\""), {},
      { "error:core-service-removed" } },
    { "another_initial_reference",
      with (listening, "orbext=-ORBInitRef Foo=corbaloc:iiop:127.0.0.1:22809/Foo"),
      { "-p", "23221" }, {} },
    { "address_list_version_and_ior_host",
      with (naming, "orbext=-ORBEndpoint iiop://1.2@127.0.0.1:23222,127.0.0.2:23223"
                    "/hostname_in_ior=127.0.0.1"),
      {}, {} },
    // TAO substitutes -ORBSvcConf's value itself, after the splitter: the
    // library reads the file as named, the ORB another one.
    { "variable_in_the_service_configuration_name", listening,
      { "-p", "23311", "-s", "x$ZOLM_ROOT.conf" }, { "error:svc-conf-substituted" } },
    // The ORB accepts a log file it cannot create and loses its output.
    { "log_file_of_orbext_in_a_missing_directory",
      with (listening, "orbext=-ORBDebugLevel 1 -ORBLogFile /nonexistent/dir/orb.log"),
      { "-p", "23312" }, { "warning:no-log-directory" } },
    { "braced_variable_left_as_written",
      with (naming, "orbext=-ORBEndpoint iiop://127.0.0.1:23224 -ORBDottedDecimalAddresses ${X}"),
      {}, { "warning:environment-substitution" } },
  };

  size_t times (const std::string &text, const std::string &part)
  {
    size_t n = 0;
    for (size_t at = text.find (part); at != std::string::npos; at = text.find (part, at + 1))
      ++n;
    return n;
  }

  // Each finding of @a json as "FILE:LINE severity:code", the file by its
  // name alone (the subject where no file is named).
  std::multiset<std::string> placed_of (const std::string &json)
  {
    static const std::regex finding ("\"subject\": \"([^\"]*)\", \"file\": \"([^\"]*)\", "
                                     "\"line\": (\\d+), \"severity\": \"(\\w+)\", \"code\": "
                                     "\"([\\w-]+)\"");
    std::multiset<std::string> out;
    for (std::sregex_iterator at (json.begin (), json.end (), finding), end; at != end; ++at)
      {
        std::string file = (*at)[2].str ().empty () ? (*at)[1].str () : (*at)[2].str ();
        // JSON doubles a Windows path's backslashes: the name after either.
        file = file.substr (file.find_last_of ("/\\") + 1);
        out.insert (file + ":" + (*at)[3].str () + " " + (*at)[4].str () + ":" + (*at)[5].str ());
      }
    return out;
  }

  std::set<std::string> codes_of (const std::string &json)
  {
    static const std::regex finding ("\"severity\": \"(\\w+)\", \"code\": \"([\\w-]+)\"");
    std::set<std::string> out;
    for (std::sregex_iterator at (json.begin (), json.end (), finding), end; at != end; ++at)
      out.insert ((*at)[1].str () + ":" + (*at)[2].str ());
    return out;
  }
}

// The files every deployment of these tests names, in a directory of its own.
class GateFiles : public ::testing::Test
{
protected:
  GateFiles ()
    : env_ ({ { "ZOLM_ROOT", dir_.path () },
              { "ZOLM_CONFIG_PATH", dir_.path () },
              { "ZOLM_TAO_DEBUG_QELD", std::nullopt } })
  {
    dir_.write ("svc.conf", "# plain\n");
    dir_.write ("half.conf", half_secure);
    dir_.write ("x$ZOLM_ROOT.conf", "# plain\n");
    dir_.write ("both.conf",
                "dynamic SSLIOP_Factory Service_Object * "
                "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"-SSLNoProtection\"\n"
                "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory "
                "-ORBProtocolFactory IIOP_Factory\"\n");
    dir_.write ("strict.conf", "dynamic SSLIOP_Factory Service_Object * "
                               "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"\"\n"
                               "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n");
    dir_.write ("dynamic_only.conf",
                "dynamic SSLIOP_Factory Service_Object * "
                "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"-SSLNoProtection\"\n");
    dir_.write ("comment.conf",
                "dynamic SSLIOP_Factory Service_Object * "
                "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"-SSLAuthenticate NONE\"\n"
                "# without -SSLNoProtection: fully secure\n"
                "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n");
    dir_.write ("dynamic_strict.conf",
                "dynamic SSLIOP_Factory Service_Object * "
                "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"\"\n");
    dir_.write ("tab.conf", "dynamic SSLIOP_Factory Service_Object * "
                            "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() "
                            "\"-SSLNoProtection\t-SSLAuthenticate NONE\"\n"
                            "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n");
    dir_.write ("long.conf", long_line_factory + "\nstatic Resource_Factory "
                                                "\"-ORBProtocolFactory SSLIOP_Factory\"\n");
    dir_.write ("remove_foo.conf", "remove Foo\n");
    dir_.write ("remove_core.conf", "# the ORB's core needs it\nremove Resource_Factory\n");
    dir_.write ("cipher.conf", "dynamic SSLIOP_Factory Service_Object * "
                               "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() "
                               "\"-SSLNoProtection -SSLCipherList NOSUCHCIPHER\"\n"
                               "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n");
    dir_.write ("lower_case.conf",
                "dynamic SSLIOP_Factory Service_Object * "
                "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"-sslnoprotection\"\n"
                "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n");
  }

  ToolRun run (const Strings &mode, const GateCase &c)
  {
    Strings args = mode;
    std::string settings = c.settings;
    for (size_t at; (at = settings.find ("{dir}")) != std::string::npos;)
      settings.replace (at, 5, dir_.path ());
    args.insert (args.end (), { "-c", dir_.write ("tao.cfg", settings) });
    args.insert (args.end (), c.args.begin (), c.args.end ());
    return run_program (Launch{ ZOLM_TOOL_PATH, args, {} });
  }

  TempDir dir_;
  Environment env_;
};

class RolloutGate : public GateFiles, public ::testing::WithParamInterface<GateCase>
{
};

TEST_P (RolloutGate, ChecksWhatTheOrbWillMeetAndTheProbeFailsOnEveryError)
{
  GateCase const &c = GetParam ();
  ToolRun const check = run ({ "--check", "--json" }, c);
  EXPECT_EQ (codes_of (check.out), c.codes) << check.out;
  bool const error = std::any_of (c.codes.begin (), c.codes.end (), [] (const std::string &code) {
    return code.compare (0, 6, "error:") == 0;
  });
  EXPECT_EQ (check.status, error ? 1 : 0) << check.out;
  if (!error)
    return;
  // The same static findings open the probe's, and fail it.
  ToolRun const probe = run ({ "--probe", "--json", "--timeout", "0.2" }, c);
  EXPECT_EQ (probe.status, 1) << probe.out;
  // Each as often as --check has it: the network step does not say it again.
  for (auto const &code : c.codes)
    {
      std::string const word = "\"" + code.substr (code.find (':') + 1) + "\"";
      EXPECT_NE (times (probe.out, "\"code\": " + word), 0u) << code << " in " << probe.out;
      EXPECT_EQ (times (probe.out, "\"code\": " + word), times (check.out, "\"code\": " + word))
        << code << " in " << probe.out;
    }
}

INSTANTIATE_TEST_SUITE_P (Deployments, RolloutGate, ::testing::ValuesIn (gate_cases),
                          case_name<GateCase>);

namespace
{
  // A deployment and where each finding of --check, then of --probe (the
  // static ones and what the network adds), stands.
  struct PlacedCase
  {
    const char *name;
    std::string settings;
    Strings args;
    std::multiset<std::string> check;   // "FILE:LINE severity:code"
    std::multiset<std::string> network; // what --probe adds
  };

  void PrintTo (const PlacedCase &c, std::ostream *os) { *os << c.name; }

  const PlacedCase placed_cases[] = {
    // Two endpoints on an address not this host's: each judged once, at
    // its own setting (ORB_init: BAD_PARAM minor 63), and neither bound.
    { "listen_address_and_orbext_endpoint_not_local",
      "[NameService]\nhostname=127.0.0.1\nport=22809\nListenIpAddrs=192.0.2.1\n[ORB]\n"
      "orbext=-ORBListenEndpoints iiop://192.0.2.1:23320\n",
      { "-p", "23321" }, { "tao.cfg:4 error:not-local", "tao.cfg:6 error:not-local" },
      { "tao.cfg:3 error:refused" } },
    // The factory is loaded, but no Resource_Factory makes it a protocol:
    // the endpoint's /ssl_port= and the ssliop reference both fail (the
    // ORB: BAD_PARAM, then BAD_PARAM minor 10 when it resolves the
    // reference), told once at the directive; neither is probed.
    { "ssliop_without_its_resource_factory",
      secure, { "-p", "23322", "--ssl-port", "23323", "-s", "dynamic_strict.conf" },
      { "dynamic_strict.conf:1 error:ssliop-not-used" }, {} },
    // The library reads the comment's -SSLNoProtection, the ORB does not:
    // told at the comment's line, and the iiop reference is not probed.
    { "no_protection_only_in_a_comment",
      secure, { "-p", "23324", "--ssl-port", "23325", "-s", "comment.conf" },
      { "comment.conf:2 error:no-protection-misread" }, { "tao.cfg:4 ok:bindable" } },
    // The plain entry's iiop reference for a factory that requires
    // protected calls (INV_POLICY): at the reference's settings.
    { "fully_secure_factory_with_an_iiop_reference",
      secure, { "-p", "23326", "-s", "strict.conf" }, { "tao.cfg:2 error:policy" },
      { "tao.cfg:4 ok:bindable" } },
    // ORB_init fails on the second reference: nothing of it is probed.
    { "second_naming_reference_in_orbext",
      with (listening, "orbext=-ORBInitRef NameService=corbaloc:iiop:127.0.0.1:22809/NameService"),
      { "-p", "23327" }, { "tao.cfg:6 error:duplicate-initref" }, { "tao.cfg:4 ok:bindable" } },
    // A bad port setting fails the reference made of it: not probed.
    { "naming_port_not_a_number",
      "[NameService]\nhostname=127.0.0.1\nport=22809x\nListenIpAddrs=127.0.0.1\n",
      { "-p", "23328" }, { "tao.cfg:3 error:bad-port" }, { "tao.cfg:4 ok:bindable" } },
  };
}

class PlacedFindings : public GateFiles, public ::testing::WithParamInterface<PlacedCase>
{
};

TEST_P (PlacedFindings, StandOnceAtTheFactsOrigin)
{
  PlacedCase const &c = GetParam ();
  GateCase const g{ c.name, c.settings, c.args, {} };
  ToolRun const check = run ({ "--check", "--json" }, g);
  EXPECT_EQ (placed_of (check.out), c.check) << check.out;
  ToolRun const probe = run ({ "--probe", "--json", "--timeout", "0.2" }, g);
  std::multiset<std::string> all = c.check;
  all.insert (c.network.begin (), c.network.end ());
  EXPECT_EQ (placed_of (probe.out), all) << probe.out;
}

INSTANTIATE_TEST_SUITE_P (Deployments, PlacedFindings, ::testing::ValuesIn (placed_cases),
                          case_name<PlacedCase>);

// One judgement, one consequence: the listen address of the settings and
// the same address in orbext read alike.
TEST_F (RolloutGate, AnAddressNotOfThisHostReadsAlikeWhereverItIsWritten)
{
  GateCase const c{ "not_local",
                    "[NameService]\nhostname=127.0.0.1\nport=22809\nListenIpAddrs=192.0.2.1\n"
                    "[ORB]\norbext=-ORBListenEndpoints iiop://192.0.2.1:23320\n",
                    { "-p", "23321" }, {} };
  ToolRun const check = run ({ "--check" }, c);
  std::string const consequence =
    "is not an address of this host: the ORB cannot listen there and fails when its POA opens "
    "the endpoints (BAD_PARAM minor 63, \"Cannot assign requested address\"); listen on an "
    "address of this host: ";
  std::string const cfg = dir_.path () + "/tao.cfg";
  EXPECT_EQ (check.out.rfind (cfg + ":4: error: ListenIpAddrs entry 192.0.2.1 " + consequence, 0),
             0u)
    << check.out;
  EXPECT_NE (check.out.find ("\n" + cfg + ":6: error: endpoint \"iiop://192.0.2.1:23320\" names "
                             "192.0.2.1, which " + consequence),
             std::string::npos)
    << check.out;
}

// Below the system's unprivileged start only root, or a process with
// CAP_NET_BIND_SERVICE, may listen: the check judges the user running it.
TEST_F (RolloutGate, PortBelowTheUnprivilegedStartIsAnErrorForThisUser)
{
  unsigned const start = first_unprivileged_port ();
  GateCase const c{ "privileged", listening, { "-p", "80" }, {} };
  ToolRun const check = run ({ "--check", "--json" }, c);
  if (start == 0 || start <= 80)
    EXPECT_EQ (codes_of (check.out), std::set<std::string> ()) << check.out;
  else
    EXPECT_EQ (codes_of (check.out), std::set<std::string>{ "error:privileged-port" })
      << check.out;
}

// The line an administrator reads: where, what, and the nearest option.
TEST_F (RolloutGate, NamesTheOptionAMistypedOneWasMeantToBe)
{
  GateCase const c{ "typo", with (listening, "orbext=-ORBListenEndpoint iiop://127.0.0.1:23206"),
                    { "-p", "23205" }, {} };
  ToolRun const check = run ({ "--check" }, c);
  EXPECT_EQ (check.out, dir_.path () + "/tao.cfg:6: error: \"-ORBListenEndpoint\" is not an "
                                       "option of the ORB: ORB_init fails (BAD_PARAM minor 11, "
                                       "unknown \"-ORB\" option); did you mean "
                                       "-ORBListenEndpoints?\n");
  EXPECT_EQ (check.err, "1 error, 0 warnings\n");
}

// The reason a mismatch of the library and the ORB has, as the library
// gives it, and nothing concluded from what the configurator did not read.
TEST_F (RolloutGate, SaysWhyTheLibraryAndTheOrbReadTheFactoryDifferently)
{
  GateCase const split{ "split", secure, { "-p", "23250", "--ssl-port", "23251", "-s", "long.conf" },
                        {} };
  ToolRun const a = run ({ "--check" }, split);
  EXPECT_EQ (a.out, dir_.path () + separator + "long.conf:1: error: \"-SSLNoProtection\" stands across two of "
                                   "the pieces the library reads this long line in (1022 "
                                   "characters each), where its search does not find it, so the "
                                   "vector names the Naming Service with corbaloc:ssliop (fully "
                                   "secure) while the ORB sends unprotected calls: they fail "
                                   "(COMM_FAILURE); move -SSLNoProtection to the start of the "
                                   "factory's parameters, or shorten the line\n");
  GateCase const tab{ "tab", secure, { "-p", "23252", "--ssl-port", "23253", "-s", "tab.conf" },
                      {} };
  ToolRun const b = run ({ "--check" }, tab);
  EXPECT_EQ (b.out.find ("Resource_Factory"), std::string::npos) << b.out;
  EXPECT_NE (b.out.find (separator + "tab.conf:1: error: the library finds -SSLNoProtection at line 1, past "
                         "the point where the service configurator stops reading"),
             std::string::npos)
    << b.out;
}
