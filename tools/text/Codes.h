// The codes a finding of zolm-tao-args carries: one word each for scripts,
// with the one weight and the one layer it always has. The manual page's
// CODES section lists the same table.
#ifndef ZOLM_CODES_H
#define ZOLM_CODES_H

#include <cstddef>

namespace tao_args
{

/// How a finding weighs: ok (a probe that succeeded), a warning (the ORB
/// starts, maybe not as meant), an error (the ORB will fail).
enum class Severity { ok, warning, error };

/// Which layer of rules makes a code: the static rules judge the files,
/// the environment, the server's user and this host's OpenSSL; the network
/// ones what a peer or a port tells.
enum class Layer { static_rules, network };

/// Every code, in the order of the table in Codes.cpp (which asserts it).
enum class Code
{
  // The settings file.
  unreadable,
  not_a_file,
  too_large,
  wide_encoding,
  nul_byte,
  bare_cr,
  line_too_long,
  no_key,
  too_many_entries,
  byte_order_mark,
  unclosed_header,
  bad_section_name,
  no_equals,
  key_before_section,
  misread_line,
  section_case,
  key_case,
  repeated_section,
  repeated_key,
  unknown_section,
  misspelt_section,
  unknown_key,
  misspelt_naming_key,
  look_alike_key,
  look_alike_value,
  look_alike_text,
  comment_in_value,
  switch_off,
  bad_port,
  not_integer,
  white_space_in_value,
  bad_separator,
  port_in_address,
  port_in_host,
  port_in_host_agrees,
  unbracketed_ipv6,
  name_not_checked,
  bad_host_name,
  not_local,
  duplicate_endpoint,
  unmatched_quote,
  environment_substitution,
  empty_sslport,
  no_settings,
  no_port,
  no_vector,
  ssl_port_unused,
  // The environment.
  unset_variable,
  not_a_directory,
  root_not_a_directory,
  bad_server_directory,
  missing_file,
  no_log_directory,
  log_not_a_file,
  log_not_writable,
  // The service configuration.
  unclosed_quote,
  syntax_error,
  keyword_case,
  no_ssliop_factory,
  unknown_ssl_option,
  misspelt_ssl_option,
  missing_value,
  no_protection_case,
  no_protection_misread,
  bad_authenticate,
  key_without_certificate,
  certificate_without_key,
  no_format,
  bad_format,
  ca_format_ignored,
  relative_path,
  fifo_not_checked,
  certificates_unchecked,
  bad_certificate,
  encrypted_key,
  bad_key,
  key_mismatch,
  certificate_not_yet_valid,
  certificate_expired,
  certificate_expires_soon,
  bad_ca,
  unverified_certificate,
  factory_not_loaded,
  bad_cipher_list,
  core_service_removed,
  service_not_loaded,
  // The ORB's start.
  unknown_option,
  ignored_option,
  duplicate_initref,
  bad_initref,
  ssliop_loaded_twice,
  svc_conf_substituted,
  bad_endpoint,
  unknown_protocol,
  not_judged,
  unknown_endpoint_option,
  no_ssliop,
  ssliop_not_used,
  two_factories,
  same_ports,
  privileged_port,
  policy,
  // The deployment file.
  not_utf8,
  no_name,
  invalid_name,
  misspelt_variable,
  duplicate_key,
  text_after_quote,
  quote_in_value,
  comment_continued,
  continued_line,
  backslash_dropped,
  debug_not_one,
  args_unclosed_quote,
  staged_not_read,
  unknown_user,
  // The probe of the Naming Service.
  object_here,
  forwarded,
  no_reference,
  bad_reference,
  unknown_object,
  system_exception,
  message_error,
  unexpected_reply,
  no_answer,
  not_giop,
  closed,
  refused,
  no_connection,
  unreachable,
  unresolved,
  forward_nil,
  forward_unusable,
  forward_loop,
  forward_policy,
  not_naming,
  protection_required,
  cannot_judge,
  bad_credentials,
  not_tls,
  tls_failed,
  // The probe of the listen endpoints.
  bindable,
  in_use,
  not_permitted,
  address_elsewhere,
  cannot_bind
};

/// One row of the table.
struct CodeInfo
{
  Code code;
  const char *name;     ///< what findings print and scripts match
  Severity severity;    ///< the weight of every finding of this code
  Layer layer;
  const char *meaning;  ///< one line, as the manual page gives it
};

/// The whole table, in the enum's order.
const CodeInfo *code_table ();
size_t code_count ();

const CodeInfo &code_info (Code code);

inline const char *code_name (Code code) { return code_info (code).name; }
inline Severity severity_of (Code code) { return code_info (code).severity; }
inline Layer layer_of (Code code) { return code_info (code).layer; }

/// "ok", "warning" or "error".
const char *severity_name (Severity severity);

/// "static" or "network".
const char *layer_name (Layer layer);

}

#endif
