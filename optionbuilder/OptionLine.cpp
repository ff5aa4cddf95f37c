#include "OptionLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>

#include "ace/Configuration_Import_Export.h"
#include "ace/OS_NS_stdio.h"
#include "ace/OS_NS_stdlib.h"
#include "ace/OS_NS_string.h"

#include "CanonicalNames.h"
#include "CodePage.h"
#include "MisreadLines.h"
#include "Owned.h"
#include "ZolmCommonUtils.h"
#include "ZolmOS.h"

namespace zolm
{
  const char *const variable_names[2] = { "ZOLM_CONFIG_PATH", "ZOLM_ROOT" };
  const char echo_variable[] = "ZOLM_TAO_DEBUG_QELD";

#if defined(_WIN32)
  const char path_separator = '\\';
#else
  // A backslash is an ordinary file-name character here; the ORB could not
  // open a service configuration named with one.
  const char path_separator = '/';
#endif

  namespace
  {
    const char endpoint_prefix[] = " -ORBEndpoint iiop://";

    std::string environment (const char *name)
    {
      return ZolmCodePage::narrow_from_utf8 (ZolmCommonUtils::Zolmgetenv (name));
    }

    // False for a file the importer would misread without saying so, and
    // when the file cannot be read.
    bool importable (const std::string &path)
    {
      First_Misread first;
      return scan_file (path.c_str (), first) && !first.found ();
    }

    // A failed import keeps what it read before the failing line; the retry
    // must not mix that with the corrected file.
    void clear (ACE_Configuration_Heap &config)
    {
      ACE_TString name;
      while (config.enumerate_sections (config.root_section (), 0, name) == 0)
        if (config.remove_section (config.root_section (), name.c_str (), true) != 0)
          return;
    }

    // In double quotes, ACE's splitter keeps white space and the other kind
    // of quote, and takes a backslash before a double quote as its escape;
    // a backslash just before the closing quote would escape it, so
    // trailing backslashes go after it. Pieces of @a out recorded from
    // @a first on, over the unquoted text at @a from, move with it.
    void quote_from (Command &out, size_t from, size_t first)
    {
      std::string const text = out.text.substr (from);
      std::vector<size_t> moved (text.size () + 1);
      out.text.resize (from);
      size_t end = text.size ();
      while (end > 0 && text[end - 1] == '\\')
        --end;
      out.text += '"';
      for (size_t i = 0; i < end; ++i)
        {
          moved[i] = out.text.size () - from;
          if (text[i] == '"')
            out.text += '\\';
          out.text += text[i];
        }
      out.text += '"';
      for (size_t i = end; i < text.size (); ++i)
        {
          moved[i] = out.text.size () - from;
          out.text += text[i];
        }
      moved[text.size ()] = out.text.size () - from;
      for (size_t p = first; p < out.pieces.size (); ++p)
        {
          out.pieces[p].begin = from + moved[out.pieces[p].begin - from];
          out.pieces[p].end = from + moved[out.pieces[p].end - from];
        }
    }

    // The path that starts at @a from stays one element whatever blanks or
    // quotes it holds.
    void as_one_argument (Command &out, size_t from, size_t first_piece)
    {
      // One pass over the characters (find_first_of tries each against the
      // set in turn: most of a warm call's own work on a plain path).
      for (size_t i = from, n = out.text.size (); i < n; ++i)
        switch (out.text[i])
          {
          case ' ': case '\t': case '\n': case '\r': case '\v': case '\f': case '"': case '\'':
            quote_from (out, from, first_piece);
            return;
          default:
            break;
          }
    }

    // The caller's elements as ACE's vector-to-text conversion joins them
    // (a space after each, the first '$' name of each substituted), but an
    // element the splitter would misread goes in quotes, whole: one with an
    // unpartnered quote, and a first one starting with '#' (a comment to
    // the splitter). False when a '$' name is too long to substitute.
    bool append_callers (Command &out, char *argv[])
    {
      out.text.reserve (512);
      if (argv == 0 || argv[0] == 0)
        return true;
      for (char **arg = argv; *arg != 0; ++arg)
        {
          // Most elements hold neither a '$' nor a quote, and go in as they
          // stand.
          const char *text = *arg;
          size_t length = std::strlen (text);
          const char *special = std::strpbrk (text, "$'\"");
          bool quote = special != 0 && *special != '$';
          char *substituted = 0;
          if (special != 0 && std::strchr (special, '$') != 0)
            {
              if (!substitutable (text))
                return false;
              substituted = ACE_OS::strenvdup (text);
              if (substituted == 0)
                return false;
              text = substituted;
              length = std::strlen (text);
              quote = std::strpbrk (text, "'\"") != 0;
            }
          size_t const from = out.text.size ();
          size_t const first = out.pieces.size ();
          out.add (text, length, CALLER_ARGUMENT, static_cast<int> (arg - argv));
          if ((quote && unpartnered_quote (text)) || (arg == argv && text[0] == '#'))
            quote_from (out, from, first);
          out.text += ' ';
          ACE_OS::free (substituted);
        }
      return true;
    }


    void append_reference (Command &out, const char *protocol, const Settings_View &settings,
                           Setting_Id port)
    {
      out.text += " -ORBInitRef NameService=corbaloc:";
      out.text += protocol;
      out.text += ':';
      out.add (*settings.value[NS_HOSTNAME], settings.local_host ? LOCAL_HOST : SETTING,
               NS_HOSTNAME);
      out.text += ':';
      out.add (*settings.value[port], SETTING, port);
      out.text += "/NameService";
    }

    void append_endpoint (Command &out, const char *address, size_t length, Source source,
                          int detail, const char *port, const char *ssl_port, bool listed)
    {
      out.text += endpoint_prefix;
      out.add (address, length, source, detail);
      out.text += ':';
      out.add (port, std::strlen (port), LISTEN_PORT);
      if (ssl_port != 0)
        {
          out.text += "/ssl_port=";
          out.add (ssl_port, std::strlen (ssl_port), SSL_LISTEN_PORT);
        }
      if (ssl_port != 0 || listed)
        out.text += ' ';
    }

    bool literal_dollar (const Command &command)
    {
      for (auto const &span : command.literal)
        if (command.text.find ('$', span.first) < span.second)
          return true;
      return false;
    }

    // The text the splitter substitutes in: the literal stretches are
    // blanked, as blanks stand around them.
    std::string substituted_part (const Command &command)
    {
      std::string text = command.text;
      for (auto const &span : command.literal)
        text.replace (span.first, span.second - span.first, span.second - span.first, ' ');
      return text;
    }

    bool is_space (char c)
    {
      return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // @a element as text the splitter, substituting nothing, gives back
    // whole: in double quotes when it holds a blank or a quote, is empty,
    // or would start the text with '#'; trailing backslashes after the
    // closing quote, where they cannot escape it.
    void append_whole (std::string &text, const char *element)
    {
      size_t const n = std::strlen (element);
      bool quote = n == 0 || (text.empty () && element[0] == '#');
      for (size_t i = 0; i < n && !quote; ++i)
        quote = is_space (element[i]) || element[i] == '"' || element[i] == '\'';
      if (!quote)
        {
          text.append (element, n);
          return;
        }
      size_t end = n;
      while (end > 0 && element[end - 1] == '\\')
        --end;
      text += '"';
      for (size_t i = 0; i < end; ++i)
        {
          if (element[i] == '"')
            text += '\\';
          text += element[i];
        }
      text += '"';
      text.append (element + end, n - end);
    }

    Half_Security summary (const Half_Security_Reading &reading)
    {
      switch (reading.reason)
        {
        case Half_Security_Reading::FOUND:
          return NO_PROTECTION;
        case Half_Security_Reading::UNOPENABLE:
          return UNREADABLE;
        default:
          return FULLY_SECURE;
        }
    }

    /// What tells the plain and the secure entry apart.
    struct Entry
    {
      const char *default_svc_conf;
      const char *echo_tag;
    };

    /// Both entries' one path: the service configuration path, the head
    /// (reference and endpoints) that @a head appends for it, the option
    /// tail, after the caller's elements.
    template <typename Head>
    bool assemble (const Settings_View &settings, char *argv[],
                   const std::string &svc_conf_name, const Entry &entry, Command &out,
                   Head head)
    {
      if (!append_callers (out, argv))
        return false;
      std::string const config_path = environment (variable_names[CONFIG_PATH]);
      if (config_path.empty ())
        return false;
      out.decided.svc_defaulted = svc_conf_name.empty ();
      out.svc_path = config_path;
      out.svc_path += path_separator;
      out.svc_path += out.decided.svc_defaulted ? entry.default_svc_conf : svc_conf_name.c_str ();
      out.line_begin = out.text.size ();
      out.echo_tag = entry.echo_tag;
      head (out);

      std::string const root = environment (variable_names[ROOT]);
      if (root.empty ())
        return false;
      out.text += " -ORBSvcConf ";
      size_t from = out.text.size ();
      size_t first = out.pieces.size ();
      out.add (config_path, ENVIRONMENT, CONFIG_PATH);
      out.text += path_separator;
      if (out.decided.svc_defaulted)
        out.add (entry.default_svc_conf, std::strlen (entry.default_svc_conf), DEFAULT_NAME);
      else
        out.add (svc_conf_name, SVC_CONF_NAME);
      as_one_argument (out, from, first);
      out.literal.add (from, out.text.size ());

      const ACE_CString &level = *settings.value[DEBUG_LEVEL];
      if (std::atoi (level.c_str ()) >= 1)
        {
          out.decided.debug = true;
          out.text += " -ORBDebugLevel ";
          out.add (level, SETTING, DEBUG_LEVEL);
          out.text += " -ORBLogFile ";
          from = out.text.size ();
          first = out.pieces.size ();
          out.add (root, ENVIRONMENT, ROOT);
          for (const char *part : { "var", "logs", "tao.trace" })
            {
              out.text += path_separator;
              out.text += part;
            }
          out.log_path = out.text.substr (from);
          as_one_argument (out, from, first);
          out.literal.add (from, out.text.size ());
        }
      if (*settings.value[ORB_USE_IP] == switch_on)
        {
          out.decided.dotted = true;
          out.text += " -ORBDottedDecimalAddresses ";
          out.add ("1", 1, SETTING, ORB_USE_IP);
        }
      out.text += ' ';
      out.orbext_begin = out.text.size ();
      ACE_CString orbext;
      read_setting (*settings.store, ORB_EXT, orbext);
      out.add (orbext, SETTING, ORB_EXT);
      // The text as it stands unless a literal stretch holds a '$': no copy.
      return literal_dollar (out) ? substitutable_when_split (substituted_part (out).c_str ())
                                  : substitutable_when_split (out.text.c_str ());
    }
  }

  void
  Command::add (const char *s, size_t n, Source source, int detail)
  {
    if (keep)
      {
        Piece const piece = { text.size (), text.size () + n, source, detail };
        pieces.push_back (piece);
      }
    text.append (s, n);
  }

  void
  read_setting (ACE_Configuration &store, Setting_Id id, ACE_CString &value)
  {
    ACE_Configuration_Section_Key sub;
    if (store.open_section (store.root_section (), settings[id].section, 1, sub) != 0
        || store.get_string_value (sub, settings[id].key, value) != 0)
      value.clear ();
  }

  bool
  stand_in_local_host (ACE_CString &hostname)
  {
    if (!hostname.empty ())
      return false;
    hostname = ZolmCommonUtils::hostname ().c_str ();
    return true;
  }

  int
  load_settings (ACE_Configuration_Heap &store, bool &opened, const char *cfg_file)
  {
    if (!opened)
      {
        if (store.open (16) != 0)
          return -1;
        opened = true;
      }
    std::string const path = resolved_settings_path (cfg_file);
    if (!importable (path))
      return -1;
    Canonical_Names names (store);
    ACE_Ini_ImpExp importer (names);
    if (importer.import_config (path.c_str ()) != 0)
      {
        clear (store);
        return -1;
      }
    return 0;
  }

  bool
  Loaded_Settings::load (const char *cfg_file)
  {
    if (load_settings (store_, opened_, chosen_settings_path (cfg_file)) != 0)
      return false;
    for (int id = 0; id < SETTING_COUNT; ++id)
      if (in_view (static_cast<Setting_Id> (id)))
        read_setting (store_, static_cast<Setting_Id> (id), values_[id]);
    local_host_ = stand_in_local_host (values_[NS_HOSTNAME]);
    return true;
  }

  Settings_View
  Loaded_Settings::view ()
  {
    return settings_view (store_, local_host_, [this] (Setting_Id id) { return &values_[id]; });
  }

  void
  append_listen_endpoints (Command &out, const ACE_CString &all, const ACE_CString &addresses,
                           const char *port, const char *ssl_port)
  {
    out.decided.listens = true;
    if (all == switch_on)
      {
        append_endpoint (out, "", 0, SETTING, NS_LISTEN_ALL_IP, port, ssl_port, false);
        return;
      }
    std::list<std::string> list;
    if (!addresses.empty ())
      ZolmCommonUtils::split (std::string (addresses.c_str (), addresses.length ()), ",", list);
    if (list.empty ())
      {
        std::string const host = ZolmCommonUtils::hostname ();
        append_endpoint (out, host.data (), host.size (), LOCAL_HOST, NS_LISTEN_IP_ADDRS, port,
                         ssl_port, false);
      }
    for (auto const &address : list)
      append_endpoint (out, address.data (), address.size (), SETTING, NS_LISTEN_IP_ADDRS, port,
                       ssl_port, true);
  }

  bool
  plain_command (const Settings_View &settings, char *argv[], const char *listen_port,
                 const std::string &svc_conf_name, Command &out)
  {
    out.decided.local_host = settings.local_host;
    Entry const entry = { default_svc_conf, "tao param1: " };
    return assemble (settings, argv, svc_conf_name, entry, out, [&] (Command &line) {
      append_reference (line, "iiop", settings, NS_PORT);
      if (listen_port != 0)
        append_listen_endpoints (line, *settings.value[NS_LISTEN_ALL_IP],
                                 *settings.value[NS_LISTEN_IP_ADDRS], listen_port, 0);
    });
  }

  bool
  secure_command (const Settings_View &settings, char *argv[], int port,
                  const std::string &svc_conf_name, int ssl_port, Command &out,
                  const char *decision_path)
  {
    if (*settings.value[NS_SSL] != switch_on)
      {
        // As the plain entry with the port as text: always an endpoint,
        // the default service configuration.
        char port_text[10] = { 0 };
        ACE_OS::snprintf (port_text, sizeof port_text, "%d", port);
        out.decided.handed_over = true;
        return plain_command (settings, argv, port_text, std::string (), out);
      }
    out.decided.secure = true;
    out.decided.local_host = settings.local_host;
    Entry const entry = { default_secure_svc_conf, "tao param2: " };
    return assemble (settings, argv, svc_conf_name, entry, out, [&] (Command &line) {
      line.decided.half_reading =
        half_security_reading (decision_path ? decision_path : line.svc_path.c_str ());
      line.decided.half = summary (line.decided.half_reading);
      line.decided.half_secure = line.decided.half_reading.half_secure;
      if (line.decided.half_secure)
        append_reference (line, "iiop", settings, NS_PORT);
      else
        append_reference (line, "ssliop", settings, NS_SSL_PORT);
      if (port != 0)
        {
          char port_text[128] = { 0 }, ssl_text[128] = { 0 };
          ACE_OS::snprintf (port_text, sizeof port_text, "%d", port);
          ACE_OS::snprintf (ssl_text, sizeof ssl_text, "%d", ssl_port);
          append_listen_endpoints (line, *settings.value[NS_LISTEN_ALL_IP],
                                   *settings.value[NS_LISTEN_IP_ADDRS], port_text, ssl_text);
        }
    });
  }

  Half_Security_Reading
  half_security_reading (const char *path)
  {
    static const char text[] = "-SSLNoProtection";
    size_t const text_length = sizeof text - 1;
    // fgets is asked for 1023 characters: it reads 1022 at most, and its
    // terminator at [full_at] says the piece filled the buffer.
    size_t const full_at = 1022;

    Half_Security_Reading reading;
    errno = 0;
    Owned_File const file (
      ZOLM_OS::fopen (ZolmCodePage::utf8_from_narrow (path).c_str (), "r", "UTF-8"));
    if (!file)
      {
        reading.reason = Half_Security_Reading::UNOPENABLE;
        reading.error = errno;
        reading.half_secure = true;
        return reading;
      }
    char chunk[1024] = { 0 };
    size_t line = 1;
    // The piece before, when it ended inside its line: its last characters,
    // where the text may start and run into this piece.
    bool cut = false;
    char seam[2 * (sizeof text - 2)] = { 0 };
    // The line's first characters so far, blanks only: whether it is a
    // comment is not known yet.
    bool line_blank = true;
    bool line_comment = false;
    for (;;)
      {
        chunk[full_at] = 'x';
        if (cut)
          std::memset (chunk, 0, text_length);
        if (std::fgets (chunk, 1023, file.get ()) == 0)
          break;
        if (line_blank)
          {
            // Up to the first character that is not a blank, within what
            // the piece holds (the search sees it up to its first NUL).
            size_t i = 0;
            while (chunk[i] == ' ' || chunk[i] == '\t')
              ++i;
            line_comment = chunk[i] == '#';
            line_blank = chunk[i] == '\0' && i == full_at;
          }
        if (std::strstr (chunk, text) != 0)
          {
            reading.reason = Half_Security_Reading::FOUND;
            reading.half_secure = true;
            reading.line = line;
            reading.comment = line_comment;
            return reading;
          }
        if (cut && reading.reason != Half_Security_Reading::SPLIT)
          {
            // The previous piece's last characters, then this one's first:
            // a NUL among them (this piece's end, or one in the file)
            // stops the text.
            std::memcpy (seam + text_length - 1, chunk, text_length - 1);
            for (size_t at = 0; at + text_length <= 2 * (text_length - 1); ++at)
              if (std::memcmp (seam + at, text, text_length) == 0)
                {
                  reading.reason = Half_Security_Reading::SPLIT;
                  reading.line = line;
                  break;
                }
          }
        bool const full = chunk[full_at] == '\0';
        cut = full && chunk[full_at - 1] != '\n';
        if (cut)
          std::memcpy (seam, chunk + full_at - (text_length - 1), text_length - 1);
        else
          {
            ++line;
            line_blank = true;
            line_comment = false;
          }
      }
    return reading;
  }

  Half_Security
  half_security (const char *path)
  {
    return summary (half_security_reading (path));
  }

  bool
  half_secure (const char *path)
  {
    return half_security_reading (path).half_secure;
  }

  ACE_ARGV *
  argument_vector (const Command &command, std::ostream &echo)
  {
    if (environment (echo_variable) == "1")
      {
        echo << command.echo_tag;
        echo.write (command.text.data () + command.line_begin,
                    static_cast<std::streamsize> (command.text.size () - command.line_begin));
        echo << std::endl;
        echo << "tao_OrbExt ";
        echo.write (command.text.data () + command.orbext_begin,
                    static_cast<std::streamsize> (command.text.size () - command.orbext_begin));
        echo << std::endl;
      }
    if (!literal_dollar (command))
      return new ACE_ARGV (command.text.c_str (), true);
    // A '$' in a path below the directory variables is part of a file's
    // name: the splitter's substitution would hand the ORB another file.
    // The elements split as ever, each substituted as the splitter does but
    // those, then joined again so that a split without substitution gives
    // them back.
    ACE_ARGV raw (command.text.c_str (), false);
    std::vector<std::pair<size_t, size_t>> const spans = element_spans (command.text);
    std::string text;
    for (int i = 0; i < raw.argc (); ++i)
      {
        const char *const element = raw.argv ()[i];
        bool const literal =
          static_cast<size_t> (i) < spans.size () && literal_element (command, spans[i]);
        char *const substituted = literal ? 0 : ACE_OS::strenvdup (element);
        if (!text.empty ())
          text += ' ';
        append_whole (text, substituted != 0 ? substituted : element);
        ACE_OS::free (substituted);
      }
    return new ACE_ARGV (text.c_str (), false);
  }

  bool
  literal_element (const Command &command, const std::pair<size_t, size_t> &span)
  {
    for (auto const &stretch : command.literal)
      if (span.first < stretch.second && stretch.first < span.second)
        return true;
    return false;
  }

  std::vector<std::pair<size_t, size_t>>
  element_spans (const std::string &text)
  {
    // As ACE's string_to_argv counts them: white space between elements,
    // quotes grouping (a backslash before a quote keeps it open), an
    // unpartnered quote dropping the rest, '#' first a comment.
    std::vector<std::pair<size_t, size_t>> spans;
    auto const space = [] (char c) {
      return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    size_t i = 0, n = text.size ();
    if (n > 0 && text[0] == '#')
      return spans;
    while (i < n)
      {
        while (i < n && space (text[i]))
          ++i;
        if (i == n)
          break;
        size_t const begin = i;
        while (i < n && !space (text[i]))
          if (text[i] == '\'' || text[i] == '"')
            {
              char const quote = text[i];
              for (++i; i < n && (text[i] != quote || text[i - 1] == '\\'); ++i)
                continue;
              if (i == n)
                return spans;
              ++i;
            }
          else
            ++i;
        spans.emplace_back (begin, i);
      }
    return spans;
  }
}
