// The command text a TAO_init call hands ACE's splitter: the caller's
// elements, then the option line, made of pieces that each know where
// they came from. Both entries build their vector and their echo from it;
// zolm-tao-args reads the same pieces to show and explain them. Internal:
// not installed.
#ifndef ZOLM_OPTION_LINE_H
#define ZOLM_OPTION_LINE_H

#include <cassert>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ace/ARGV.h"
#include "ace/Configuration.h"
#include "ace/SString.h"

#include "SettingsTable.h"

// Exported to the tool and the tests under the library's internal version
// node (exports.map); a DLL exports its header's class alone.
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility push(default)
#endif

namespace zolm
{
  /// Where a piece of the command text came from. Text no piece covers is
  /// the library's own: option names, separators, "/NameService".
  enum Source
  {
    SETTING,         ///< a setting's value; detail is its Setting_Id
    LOCAL_HOST,      ///< the local host name, standing in for a missing host
    ENVIRONMENT,     ///< detail is a Variable
    DEFAULT_NAME,    ///< the service configuration name the entry defaults to
    SVC_CONF_NAME,   ///< the service configuration name the caller gave
    LISTEN_PORT,     ///< the listen port the caller gave
    SSL_LISTEN_PORT, ///< the SSL listen port the caller gave
    CALLER_ARGUMENT  ///< detail is the index in the caller's vector
  };

  /// The environment variables the option line takes text from.
  enum Variable
  {
    CONFIG_PATH, ///< ZOLM_CONFIG_PATH
    ROOT         ///< ZOLM_ROOT
  };
  extern const char *const variable_names[2];
  /// ZOLM_TAO_DEBUG_QELD: exactly "1" echoes the option line.
  extern const char echo_variable[];

  /// What the library joins a directory and a file name with.
  extern const char path_separator;

  /// A stretch [begin, end) of the command text and its source. A piece
  /// may be empty: an empty setting still made its place in the line.
  struct Piece
  {
    size_t begin;
    size_t end;
    Source source;
    int detail;
  };

  /// Why a secure deployment is reached over IIOP, or that it is not.
  enum Half_Security
  {
    FULLY_SECURE,     ///< the service configuration has no "-SSLNoProtection"
    NO_PROTECTION,    ///< the service configuration holds "-SSLNoProtection"
    UNREADABLE        ///< the service configuration cannot be opened
  };

  /// The library's half-security decision on a service configuration,
  /// with its reason. The file is read as the library reads it: in pieces
  /// of fgets into a 1024-byte buffer (a line, or 1022 characters of a
  /// longer one), each searched for "-SSLNoProtection" exactly, up to the
  /// first hit.
  struct Half_Security_Reading
  {
    enum Reason
    {
      FOUND,      ///< a piece of @c line holds the text: half secure
      UNOPENABLE, ///< the file cannot be opened (@c error): half secure
      NOT_FOUND,  ///< no piece holds the text: fully secure
      /// No piece holds the text, but it stands on @c line across two
      /// pieces of that long line, where the library does not see it:
      /// fully secure
      SPLIT
    };
    Reason reason = NOT_FOUND;
    bool half_secure = false; ///< the answer: FOUND or UNOPENABLE
    size_t line = 0;          ///< FOUND, SPLIT: the line, from 1 (the first split one)
    /// FOUND: the line starts with '#' after blanks (spaces and tabs), a
    /// comment to the ORB's configurator; the library counts it all the same.
    bool comment = false;
    int error = 0;            ///< UNOPENABLE: errno of the open
  };

  /// What the call decided, for readers that explain it.
  struct Decisions
  {
    bool secure = false;       ///< the secure assembly ran (ssl on)
    bool handed_over = false;  ///< the secure entry, ssl off: the plain one ran
    Half_Security half = FULLY_SECURE; ///< secure: why the reference is IIOP
    Half_Security_Reading half_reading; ///< secure: the decision with its reason
    bool half_secure = false;  ///< secure, and the reference is IIOP
    bool svc_defaulted = false;///< the service configuration name is the default
    bool listens = false;      ///< the line holds listen endpoints
    bool debug = false;        ///< the debug options are in
    bool dotted = false;       ///< dotted-decimal addressing is in
    bool local_host = false;   ///< the local host name stands in for hostname
  };

  /// At most two stretches [first, second) of a text, kept in place: a
  /// call's literal paths, the service configuration's and the log file's.
  /// A range of std::pair<size_t, size_t>.
  class Stretches
  {
  public:
    using value_type = std::pair<size_t, size_t>;

    void add (size_t first, size_t second)
    {
      assert (count_ < capacity);
      if (count_ < capacity)
        at_[count_++] = value_type (first, second);
    }
    const value_type *begin () const { return at_; }
    const value_type *end () const { return at_ + count_; }
    size_t size () const { return count_; }
    bool empty () const { return count_ == 0; }

  private:
    static constexpr size_t capacity = 2;
    value_type at_[capacity];
    size_t count_ = 0;
  };

  /// The command text of one call.
  struct Command
  {
    /// With @a keep_pieces, every piece is recorded (the tool); the
    /// library needs only the text.
    explicit Command (bool keep_pieces = false) : keep (keep_pieces) {}

    std::string text;        ///< the caller's elements, then the option line
    size_t line_begin = 0;   ///< where the option line starts in text
    size_t orbext_begin = 0; ///< where orbext's value starts; it runs to the end
    const char *echo_tag = "";
    std::string svc_path;    ///< the service configuration path, unquoted
    std::string log_path;    ///< the ORB log file's path, unquoted, with the debug options
    /// Stretches of text whose elements reach the ORB as written, without
    /// the splitter's '$' substitution: the paths below the directory
    /// variables, which name the files the library itself reads.
    Stretches literal;
    Decisions decided;
    bool keep;
    std::vector<Piece> pieces;

    /// Appends @a n characters of @a s as a piece from @a source.
    void add (const char *s, size_t n, Source source, int detail = 0);
    void add (const std::string &s, Source source, int detail = 0)
    {
      add (s.data (), s.size (), source, detail);
    }
    void add (const ACE_CString &s, Source source, int detail = 0)
    {
      add (s.c_str (), s.length (), source, detail);
    }
  };

  /// The settings a call reads, as the Parse steps leave them; orbext is
  /// read from @a store on every call (its value is null). Made by
  /// settings_view alone.
  struct Settings_View
  {
    ACE_Configuration *store;
    const ACE_CString *value[SETTING_COUNT];
    bool local_host; ///< the local host name stands in for the hostname setting
  };

  /// The settings a view holds a value of: all but orbext.
  constexpr bool in_view (Setting_Id id) { return id != ORB_EXT; }

  /// The one way a view is filled, for servers, the tool and the tests:
  /// value[id] is @a value_of (id) for every id in_view, null for the others.
  template <typename Value_Of>
  Settings_View settings_view (ACE_Configuration &store, bool local_host, Value_Of value_of)
  {
    Settings_View view = { &store, {}, local_host };
    for (int id = 0; id < SETTING_COUNT; ++id)
      if (in_view (static_cast<Setting_Id> (id)))
        view.value[id] = value_of (static_cast<Setting_Id> (id));
    return view;
  }

  /// Which member of a class holds the value of setting @c id.
  template <typename Holder>
  struct Setting_Member
  {
    Setting_Id id;
    ACE_CString Holder::*member;
  };

  /// The members a table of Setting_Member rows names, by id, and whether
  /// it names every id in_view exactly once and no other (@c complete): a
  /// holder's table, checked where it is written (static_assert), gives
  /// settings_view its values whatever order the ids are in.
  template <typename Holder>
  struct Setting_Members
  {
    template <size_t N>
    constexpr explicit Setting_Members (const Setting_Member<Holder> (&rows)[N])
    {
      int named[SETTING_COUNT] = {};
      for (size_t r = 0; r < N; ++r)
        {
          if (rows[r].id < 0 || rows[r].id >= SETTING_COUNT || rows[r].member == nullptr)
            {
              complete = false;
              continue;
            }
          ++named[rows[r].id];
          member[rows[r].id] = rows[r].member;
        }
      for (int id = 0; id < SETTING_COUNT; ++id)
        if (named[id] != (in_view (static_cast<Setting_Id> (id)) ? 1 : 0))
          complete = false;
    }

    ACE_CString Holder::*member[SETTING_COUNT] = {};
    bool complete = true;
  };

  /// Reads @a id from @a store into @a value, reusing its buffer; empty
  /// when the section or key is missing. The store must be open.
  void read_setting (ACE_Configuration &store, Setting_Id id, ACE_CString &value);

  /// Puts the local host name into an empty @a hostname; true when it did.
  bool stand_in_local_host (ACE_CString &hostname);

  /// Opens @a store once (@a opened remembers it) and imports the settings
  /// file stored as @a cfg_file, refusing one ACE's importer would misread.
  /// 0 on success; -1 leaves nothing of the failed import in the store.
  int load_settings (ACE_Configuration_Heap &store, bool &opened, const char *cfg_file);

  /// The plain entry's command text into @a out: @a argv's elements, the
  /// reference, the endpoints on @a listen_port (none when null), the
  /// service configuration @a svc_conf_name or the default, the debug
  /// options, dotted-decimal addressing and orbext. False for a null result.
  bool plain_command (const Settings_View &settings, char *argv[], const char *listen_port,
                      const std::string &svc_conf_name, Command &out);

  /// The secure entry's, handing over to the plain one when ssl is off.
  /// @a decision_path, when given, is read for the half-security decision
  /// in place of the service configuration the vector names: the content
  /// a check judges before it is put there.
  bool secure_command (const Settings_View &settings, char *argv[], int port,
                       const std::string &svc_conf_name, int ssl_port, Command &out,
                       const char *decision_path = 0);

  /// The listen endpoints on @a port (and @a ssl_port unless null) as the
  /// ListenAllIp and ListenIpAddrs values @a all and @a addresses give them.
  void append_listen_endpoints (Command &out, const ACE_CString &all,
                                const ACE_CString &addresses, const char *port,
                                const char *ssl_port);

  /// The service configuration at @a path admits unprotected invocations:
  /// it holds "-SSLNoProtection", or cannot be opened. The default one is
  /// read as a named one: a fully secure ORB cannot call an iiop reference.
  /// The answer of half_security_reading.
  bool half_secure (const char *path);
  /// The same, saying why.
  Half_Security half_security (const char *path);
  /// The same, with the reason and where in the file: the one reading of
  /// the file the other two give the answer of.
  Half_Security_Reading half_security_reading (const char *path);

  /// The vector ACE's splitter makes of @a command, after the echo to
  /// @a echo when ZOLM_TAO_DEBUG_QELD is "1": every element's first '$'
  /// name substituted, except in the elements of @a command.literal.
  ACE_ARGV *argument_vector (const Command &command, std::ostream &echo);

  /// True when element @a span of @a command (from element_spans) is one
  /// the splitter's substitution leaves alone.
  bool literal_element (const Command &command, const std::pair<size_t, size_t> &span);

  /// A settings file loaded and read as a Zolm_Tao_Cfg loads and reads
  /// it, for the readers outside the library: the tool and the tests.
  class Loaded_Settings
  {
  public:
    /// Loads the file a Zolm_Tao_Cfg keeps for @a cfg_file (null: the
    /// default) and reads the settings; false when it gives no vector.
    bool load (const char *cfg_file);

    /// What a call reads, with the local host name standing in for an
    /// empty hostname.
    Settings_View view ();

    ACE_Configuration &store () { return store_; }

  private:
    ACE_Configuration_Heap store_;
    bool opened_ = false;
    ACE_CString values_[SETTING_COUNT];
    bool local_host_ = false;
  };

  /// Where each element ACE's splitter makes of @a text starts and ends in
  /// it, quotes included; in the splitter's order.
  std::vector<std::pair<size_t, size_t>> element_spans (const std::string &text);
}

#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

#endif
