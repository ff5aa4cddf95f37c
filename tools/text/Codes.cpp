#include "text/Codes.h"

#include <cstdlib>
#include <iterator>

namespace tao_args
{

namespace
{
  constexpr Severity ok = Severity::ok;
  constexpr Severity warning = Severity::warning;
  constexpr Severity error = Severity::error;
  constexpr Layer rules = Layer::static_rules;
  constexpr Layer network = Layer::network;

  // Scripts match these names: a name, once given, keeps its meaning and
  // its weight; a finding that weighs otherwise gets a code of its own.
  constexpr CodeInfo table[] = {
    // The settings file.
    { Code::unreadable, "unreadable", error, rules,
      "a file the library or the ORB opens cannot be opened or read by this user" },
    { Code::not_a_file, "not-a-file", error, rules,
      "a file the library or the ORB reads is a directory, a FIFO or a device" },
    { Code::too_large, "too-large", error, rules,
      "a file is larger than one of its kind holds: not read" },
    { Code::wide_encoding, "wide-encoding", error, rules,
      "the settings file is saved as UTF-16 or UTF-32, which the importer cannot read" },
    { Code::nul_byte, "nul-byte", error, rules, "a line holds a NUL byte, which cuts it" },
    { Code::bare_cr, "bare-cr", error, rules,
      "a carriage return that ends no line: the importer reads no values" },
    { Code::line_too_long, "line-too-long", error, rules,
      "a line longer than the importer reads: the rest becomes a new line" },
    { Code::no_key, "no-key", error, rules, "a line starts with =, a value without its key" },
    { Code::too_many_entries, "too-many-entries", error, rules,
      "more entries than the library accepts in one file" },
    { Code::byte_order_mark, "byte-order-mark", error, rules,
      "the file starts with a byte order mark, which the importer rejects" },
    { Code::unclosed_header, "unclosed-header", error, rules,
      "a section header without its closing bracket" },
    { Code::bad_section_name, "bad-section-name", error, rules,
      "a section name the store does not accept" },
    { Code::no_equals, "no-equals", error, rules, "a line that is no header, comment or KEY=VALUE" },
    { Code::key_before_section, "key-before-section", error, rules,
      "a value line before any section header" },
    { Code::misread_line, "misread-line", error, rules,
      "a line the importer rejects for a reason this tool has no word for" },
    { Code::section_case, "section-case", warning, rules,
      "a known section written in another letter case" },
    { Code::key_case, "key-case", warning, rules, "a known key written in another letter case" },
    { Code::repeated_section, "repeated-section", warning, rules,
      "a section header written again: the importer merges the two" },
    { Code::repeated_key, "repeated-key", warning, rules,
      "a key written again in its section: the last value wins, the others have no effect" },
    { Code::unknown_section, "unknown-section", warning, rules,
      "a section the library does not read, holding none of a known section's settings" },
    { Code::misspelt_section, "misspelt-section", error, rules,
      "a typo of a known section holding its settings: all of them are ignored" },
    { Code::unknown_key, "unknown-key", warning, rules,
      "a key the library (or, in the deployment file, the server or the tool) does not read" },
    { Code::misspelt_naming_key, "misspelt-naming-key", error, rules,
      "a typo of the Naming Service's hostname, port or sslport, which is then not set" },
    { Code::look_alike_key, "look-alike-key", warning, rules,
      "a key that holds an invisible or look-alike character, so the setting is ignored" },
    { Code::look_alike_value, "look-alike-value", error, rules,
      "a port, host name or address that holds an invisible or look-alike character" },
    { Code::look_alike_text, "look-alike-text", warning, rules,
      "another value that holds an invisible or look-alike character" },
    { Code::comment_in_value, "comment-in-value", warning, rules,
      "a comment after a value, which the importer keeps as part of it" },
    { Code::switch_off, "switch-off", warning, rules,
      "a switch written as if meant on, which only the exact text enable turns on" },
    { Code::bad_port, "bad-port", error, rules,
      "a port that is not a whole number in its range (1 or, in the deployment file, 0 to 65535)" },
    { Code::not_integer, "not-integer", warning, rules, "a DebugLevel that is not an integer" },
    { Code::white_space_in_value, "white-space-in-value", error, rules,
      "white space inside a host name or a listen address" },
    { Code::bad_separator, "bad-separator", error, rules,
      "listen addresses separated by another character than a comma" },
    { Code::port_in_address, "port-in-address", error, rules,
      "a port or a scheme inside a listen address" },
    { Code::port_in_host, "port-in-host", error, rules,
      "a port or a scheme inside the Naming Service's hostname" },
    { Code::port_in_host_agrees, "port-in-host-agrees", warning, rules,
      "a port inside the Naming Service's hostname that equals its port: the ORB reads the last" },
    { Code::unbracketed_ipv6, "unbracketed-ipv6", error, rules,
      "an IPv6 address as the Naming Service's hostname without brackets" },
    { Code::name_not_checked, "name-not-checked", warning, rules,
      "a listen address given as a name, not checked against this host's addresses" },
    { Code::bad_host_name, "bad-host-name", error, rules,
      "a listen address holds a character no host name holds: the endpoint cannot be opened" },
    { Code::not_local, "not-local", error, rules,
      "a listen address that is not this host's: the ORB cannot listen there" },
    { Code::duplicate_endpoint, "duplicate-endpoint", error, rules,
      "one address and port listened on twice: the ORB fails on the second" },
    { Code::unmatched_quote, "unmatched-quote", error, rules,
      "an unmatched quote in orbext: the splitter drops everything after it" },
    { Code::environment_substitution, "environment-substitution", warning, rules,
      "a $NAME the splitter replaces with the server's environment, or a ${NAME} it leaves" },
    { Code::empty_sslport, "empty-sslport", error, rules, "ssl on without sslport" },
    { Code::no_settings, "no-settings", error, rules,
      "a settings file with no settings: every default applies" },
    { Code::no_port, "no-port", warning, rules,
      "the Naming Service reference gets no port: the ORB uses 2809" },
    { Code::no_vector, "no-vector", error, rules,
      "the library gives no vector, for a reason not found" },
    { Code::ssl_port_unused, "ssl-port-unused", warning, rules,
      "--ssl-port the secure entry drops: no -p, or ssl off (the plain entry builds the vector)" },
    // The environment.
    { Code::unset_variable, "unset-variable", error, rules,
      "ZOLM_CONFIG_PATH or ZOLM_ROOT is not set or empty: the library gives no vector" },
    { Code::not_a_directory, "not-a-directory", error, rules,
      "ZOLM_CONFIG_PATH is not a directory" },
    { Code::root_not_a_directory, "root-not-a-directory", warning, rules,
      "ZOLM_ROOT is not a directory" },
    { Code::bad_server_directory, "bad-server-directory", error, rules,
      "the server's working directory (-C, ZOLM_SERVER_DIRECTORY) cannot be entered by the server's user" },
    { Code::missing_file, "missing-file", error, rules,
      "a file the ORB must open does not exist" },
    { Code::no_log_directory, "no-log-directory", warning, rules,
      "the log file's directory does not exist: the debug output is lost" },
    { Code::log_not_a_file, "log-not-a-file", warning, rules,
      "the log file is not a regular file: the ORB writes into it, or waits for a reader" },
    { Code::log_not_writable, "log-not-writable", warning, rules,
      "the log file or its directory cannot be written by this user" },
    // The service configuration.
    { Code::unclosed_quote, "unclosed-quote", error, rules,
      "a quoted parameter without its closing quote: the rest of the file is not applied" },
    { Code::syntax_error, "syntax-error", error, rules,
      "a directive the service configurator cannot read: it is not applied" },
    { Code::keyword_case, "keyword-case", error, rules,
      "a directive keyword in another letter case, which the configurator does not match" },
    { Code::no_ssliop_factory, "no-ssliop-factory", error, rules,
      "an ssliop Naming Service reference, and no SSLIOP_Factory directive" },
    { Code::unknown_ssl_option, "unknown-ssl-option", warning, rules,
      "an -SSL option the SSLIOP factory does not know and ignores" },
    { Code::misspelt_ssl_option, "misspelt-ssl-option", error, rules,
      "a typo of an option of the SSLIOP factory, which ignores it" },
    { Code::missing_value, "missing-value", error, rules,
      "an option without the value it takes, which fails the ORB's start" },
    { Code::no_protection_case, "no-protection-case", error, rules,
      "-SSLNoProtection in another letter case: the library and the ORB read it differently" },
    { Code::no_protection_misread, "no-protection-misread", error, rules,
      "-SSLNoProtection found by the library where the ORB does not take it" },
    { Code::bad_authenticate, "bad-authenticate", error, rules,
      "an -SSLAuthenticate mode the factory takes for NONE" },
    { Code::key_without_certificate, "key-without-certificate", error, rules,
      "-SSLPrivateKey without -SSLCertificate: the ORB does not start" },
    { Code::certificate_without_key, "certificate-without-key", error, rules,
      "-SSLCertificate without -SSLPrivateKey: no handshake can use it" },
    { Code::no_format, "no-format", error, rules, "a credential path without its FORMAT: prefix" },
    { Code::bad_format, "bad-format", error, rules,
      "a credential format other than PEM or ASN1: the ORB does not start" },
    { Code::ca_format_ignored, "ca-format-ignored", warning, rules,
      "an -SSLCAfile format the factory drops, reading the rest as a PEM path" },
    { Code::relative_path, "relative-path", warning, rules,
      "a relative path not found from here: the ORB opens it from the server's directory" },
    { Code::fifo_not_checked, "fifo-not-checked", warning, rules,
      "a credential that is a FIFO: not read here, the ORB waits for a writer" },
    { Code::certificates_unchecked, "certificates-unchecked", warning, rules,
      "this build cannot read certificates: their contents are not checked" },
    { Code::bad_certificate, "bad-certificate", error, rules,
      "a certificate that cannot be loaded: the ORB does not start" },
    { Code::encrypted_key, "encrypted-key", error, rules,
      "an encrypted private key: the ORB asks for its pass phrase on the terminal" },
    { Code::bad_key, "bad-key", error, rules,
      "a private key that cannot be loaded: the ORB does not start" },
    { Code::key_mismatch, "key-mismatch", error, rules,
      "a private key that is not the certificate's: the ORB does not start" },
    { Code::certificate_not_yet_valid, "certificate-not-yet-valid", error, rules,
      "a certificate not valid yet: peers refuse it" },
    { Code::certificate_expired, "certificate-expired", error, rules,
      "an expired certificate: peers that verify refuse it" },
    { Code::certificate_expires_soon, "certificate-expires-soon", warning, rules,
      "a certificate that expires within 30 days" },
    { Code::bad_ca, "bad-ca", error, rules,
      "CA certificates that cannot be loaded: the ORB does not start" },
    { Code::unverified_certificate, "unverified-certificate", warning, rules,
      "a certificate that does not verify against the configured CAs" },
    { Code::factory_not_loaded, "factory-not-loaded", error, rules,
      "a protocol factory named, and no directive loads it" },
    { Code::bad_cipher_list, "bad-cipher-list", error, rules,
      "an -SSLCipherList in which this host's OpenSSL knows no cipher: the ORB does not start" },
    { Code::core_service_removed, "core-service-removed", error, rules,
      "a remove directive of a factory the ORB's core needs: the ORB does not start" },
    { Code::service_not_loaded, "service-not-loaded", error, rules,
      "an -ORBSvcConfDirective that removes, suspends or resumes a service not loaded" },
    // The ORB's start.
    { Code::unknown_option, "unknown-option", error, rules,
      "an -ORB element that is none of the ORB's options: ORB_init fails" },
    { Code::ignored_option, "ignored-option", warning, rules,
      "an option without its value that the ORB ignores" },
    { Code::duplicate_initref, "duplicate-initref", error, rules,
      "an -ORBInitRef name given twice: ORB_init fails" },
    { Code::bad_initref, "bad-initref", error, rules, "an -ORBInitRef value without its =" },
    { Code::ssliop_loaded_twice, "ssliop-loaded-twice", error, rules,
      "SSLIOP_Factory loaded a second time: ORB_init fails" },
    { Code::svc_conf_substituted, "svc-conf-substituted", error, rules,
      "a $NAME in an -ORBSvcConf path, which the ORB replaces" },
    { Code::bad_endpoint, "bad-endpoint", error, rules,
      "an endpoint the ORB cannot read: no PROTOCOL://, an empty part, options after /" },
    { Code::unknown_protocol, "unknown-protocol", error, rules,
      "an endpoint of a protocol no loaded factory serves" },
    { Code::not_judged, "not-judged", warning, rules,
      "an endpoint of another protocol than iiop, which the tool does not judge" },
    { Code::unknown_endpoint_option, "unknown-endpoint-option", error, rules,
      "an endpoint option the IIOP acceptor does not know" },
    { Code::no_ssliop, "no-ssliop", error, rules,
      "SSL asked for (/ssl_port= or an ssliop reference) and no SSLIOP factory loaded" },
    { Code::ssliop_not_used, "ssliop-not-used", error, rules,
      "SSLIOP_Factory loaded without the Resource_Factory line that makes it a protocol" },
    { Code::two_factories, "two-factories", error, rules,
      "IIOP_Factory beside SSLIOP_Factory: an endpoint with a port fails" },
    { Code::same_ports, "same-ports", error, rules, "an endpoint's SSL port equal to its port" },
    { Code::privileged_port, "privileged-port", error, rules,
      "a port below the first unprivileged one, which this user may not bind" },
    { Code::policy, "policy", error, rules,
      "an iiop Naming Service reference while the SSLIOP factory requires protected calls" },
    // The deployment file.
    { Code::not_utf8, "not-utf8", error, rules,
      "a name or value that is not UTF-8: systemd refuses the whole file" },
    { Code::no_name, "no-name", error, rules, "a line that starts with =: systemd ignores it" },
    { Code::invalid_name, "invalid-name", error, rules,
      "a name that is no variable name: systemd ignores the assignment" },
    { Code::misspelt_variable, "misspelt-variable", error, rules,
      "a typo of a variable the server or the tool reads" },
    { Code::duplicate_key, "duplicate-key", warning, rules,
      "a variable assigned again: the later value wins" },
    { Code::text_after_quote, "text-after-quote", warning, rules,
      "text after a closing quote, joined to the value" },
    { Code::quote_in_value, "quote-in-value", warning, rules,
      "a quote inside an unquoted value, kept as written" },
    { Code::comment_continued, "comment-continued", warning, rules,
      "a comment ending with a backslash, which systemd before 254 continues" },
    { Code::continued_line, "continued-line", warning, rules,
      "a line that a backslash before it makes part of the value above" },
    { Code::backslash_dropped, "backslash-dropped", warning, rules,
      "a backslash outside quotes, which systemd removes" },
    { Code::debug_not_one, "debug-not-one", warning, rules,
      "ZOLM_TAO_DEBUG_QELD set to another value than 1, which does nothing" },
    { Code::args_unclosed_quote, "args-unclosed-quote", warning, rules,
      "ZOLM_SERVER_ARGS opens a quote it does not close" },
    { Code::staged_not_read, "staged-not-read", error, rules,
      "a --staged file the deployment never reads: its candidate was not checked" },
    { Code::unknown_user, "unknown-user", error, rules,
      "ZOLM_SERVER_USER names no user of this host: the unit cannot start the server" },
    // The probe of the Naming Service.
    { Code::object_here, "object-here", ok, network, "the Naming Service answered: object here" },
    { Code::forwarded, "forwarded", ok, network,
      "the Naming Service forwarded, and the object answered there" },
    { Code::no_reference, "no-reference", warning, rules,
      "no -ORBInitRef NameService: the ORB looks by multicast, which is not probed" },
    { Code::bad_reference, "bad-reference", error, network,
      "a Naming Service reference that cannot be read, so not probed" },
    { Code::unknown_object, "unknown-object", error, network,
      "the server there has no object of the reference's key" },
    { Code::system_exception, "system-exception", error, network,
      "the server answered with a system exception" },
    { Code::message_error, "message-error", error, network,
      "the server rejected the GIOP request (MessageError)" },
    { Code::unexpected_reply, "unexpected-reply", error, network,
      "an answer that is not the LocateReply to the request" },
    { Code::no_answer, "no-answer", error, network,
      "connected, and no complete answer within the timeout: a server would wait" },
    { Code::not_giop, "not-giop", error, network, "connected, and the peer does not speak GIOP" },
    { Code::closed, "closed", error, network,
      "the peer closed the connection, or sending or reading failed" },
    { Code::refused, "refused", error, network, "connection refused: nothing listens there" },
    { Code::no_connection, "no-connection", error, network,
      "no connection within the timeout: the host does not answer" },
    { Code::unreachable, "unreachable", error, network, "the connection failed otherwise" },
    { Code::unresolved, "unresolved", error, network, "a name that does not resolve" },
    { Code::forward_nil, "forward-nil", error, network, "forwarded to a nil reference" },
    { Code::forward_unusable, "forward-unusable", error, network,
      "forwarded to a reference without an IIOP profile the ORB can use" },
    { Code::forward_loop, "forward-loop", error, network,
      "forwards that come back, or more of them than the ORB follows" },
    { Code::forward_policy, "forward-policy", error, network,
      "a forwarded reference without an SSL port, for an ORB that requires protected calls" },
    { Code::not_naming, "not-naming", error, network,
      "forwarded to an object that is not a naming context" },
    { Code::protection_required, "protection-required", error, network,
      "the Naming Service takes protected calls only, and the ORB calls without" },
    { Code::cannot_judge, "cannot-judge", error, network,
      "this build cannot make the TLS connection the ORB will" },
    { Code::bad_credentials, "bad-credentials", error, network,
      "the SSLIOP factory's credentials cannot be set up" },
    { Code::not_tls, "not-tls", error, network,
      "connected, and the peer takes no part in a TLS handshake" },
    { Code::tls_failed, "tls-failed", error, network, "the TLS handshake failed" },
    // The probe of the listen endpoints.
    { Code::bindable, "bindable", ok, network, "the endpoint's address is this host's, its ports bind" },
    { Code::in_use, "in-use", error, network, "the port is in use by another process" },
    { Code::not_permitted, "not-permitted", error, network,
      "the port needs privileges to be bound" },
    { Code::address_elsewhere, "address-elsewhere", error, network,
      "the address, or the one a name resolves to, is not this host's" },
    { Code::cannot_bind, "cannot-bind", error, network, "the port cannot be bound otherwise" },
  };

  constexpr size_t rows = std::size (table);

  constexpr bool in_enum_order ()
  {
    for (size_t i = 0; i < rows; ++i)
      if (static_cast<size_t> (table[i].code) != i)
        return false;
    return true;
  }

  static_assert (in_enum_order (), "the table follows the enum, row by row");
  static_assert (static_cast<size_t> (Code::cannot_bind) + 1 == rows,
                 "every code has its row");
}

const CodeInfo *
code_table ()
{
  return table;
}

size_t
code_count ()
{
  return rows;
}

const CodeInfo &
code_info (Code code)
{
  size_t const i = static_cast<size_t> (code);
  if (i >= rows)
    std::abort ();
  return table[i];
}

const char *
severity_name (Severity severity)
{
  switch (severity)
    {
    case Severity::ok:
      return "ok";
    case Severity::warning:
      return "warning";
    default:
      return "error";
    }
}

const char *
layer_name (Layer layer)
{
  return layer == Layer::network ? "network" : "static";
}
}
