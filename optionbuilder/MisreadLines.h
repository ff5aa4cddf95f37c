// The lines of a settings file that ACE's INI importer misreads or
// rejects, found the way the importer reads them, and the limits of ACE's
// environment substitution. Internal: not installed.
#ifndef ZOLM_MISREAD_LINES_H
#define ZOLM_MISREAD_LINES_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Exported to the tool and the tests under the library's internal version
// node (exports.map); a DLL exports its header's class alone.
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility push(default)
#endif

namespace zolm
{
  /// The importer reads lines into a 4096-byte buffer with fgets: a longer
  /// line is cut and its rest read as a line of its own.
  const size_t longest_ini_line = 4094;

  /// ACE's store keeps 16 hash buckets a section and never grows them, so
  /// importing n entries takes time in n squared; a settings file needs a
  /// dozen.
  const size_t most_ini_entries = 4096;

  /// ACE's environment substitution copies a '$' name into a 4096-byte
  /// buffer unchecked; the characters of env_name_stops end a name.
  const size_t longest_env_name = 4095;
  extern const char env_name_stops[];

  /// The first '$' name of @a text as ACE's strenvdup finds it: @a dollar
  /// where the '$' stands, @a end where the name ends (at the first of
  /// env_name_stops, or the end of @a text). False when @a text holds no
  /// '$'; the name may be empty (a bare '$', or "${").
  bool first_env_name (const std::string &text, size_t &dollar, size_t &end);

  /// @a text as ACE's strenvdup gives it: its first '$' name replaced by
  /// @a value of that name; a name @a value gives as empty (unset) and a
  /// bare '$' stay as written.
  std::string env_substituted (const std::string &text,
                               const std::function<std::string (const std::string &)> &value);

  /// False when ACE's environment substitution would overflow on a '$' name
  /// in @a text (null: true).
  bool substitutable (const char *text);
  /// The same for the elements ACE's splitter makes of @a command: it
  /// removes quotes before it substitutes, so a name may go on across them.
  bool substitutable_when_split (const char *command);

  /// True when ACE's command-line splitter would find a quote in @a text
  /// without its partner (the next quote of its kind not after a
  /// backslash): it drops everything from there to the end of the text.
  bool unpartnered_quote (const char *text);

  /// What is wrong with a line.
  enum Misread_Kind
  {
    // Misread without a word from the importer; the library refuses the file.
    NUL_BYTE,           ///< the importer drops the rest of the line
    BARE_CR,            ///< a CR that ends no line: the importer reads no values
    LINE_TOO_LONG,      ///< longer than longest_ini_line: cut in two
    STARTS_WITH_EQUALS, ///< the importer reads below its buffer
    TOO_MANY_ENTRIES,   ///< the entry after the most_ini_entries-th
    // Rejected by the importer, which stops there (reported in REPORT_ALL).
    BYTE_ORDER_MARK,        ///< a UTF-8 byte order mark opens the file
    HEADER_WITHOUT_BRACKET, ///< '[' with no ']'
    BAD_SECTION_NAME,       ///< a name the store refuses
    NO_EQUALS,              ///< neither header, comment nor KEY=VALUE
    KEY_BEFORE_SECTION,     ///< a value before any section header
    // Read as meant, but written in another letter case (REPORT_ALL).
    MISCASED_SECTION, ///< canonical holds the table's spelling
    MISCASED_KEY      ///< canonical holds the table's spelling
  };

  enum Severity
  {
    FATAL,  ///< the library gives a null result for this file (not ERROR:
            ///< <windows.h> makes that a macro)
    WARNING ///< the file loads; the line may not say what was meant
  };

  /// One finding. @a text is the line without its blanks around, its line
  /// end or a byte order mark; @a length the line's characters before '\n'.
  struct Misread_Line
  {
    size_t line; ///< from 1
    Misread_Kind what;
    Severity severity;
    std::string text;
    size_t length;
    std::string canonical;
  };

  /// A section header as read (REPORT_ALL).
  struct Read_Section
  {
    size_t line;
    std::string name;      ///< as written
    std::string canonical; ///< as the store keeps it
  };

  /// A value line as the importer stores it: blanks around key and value
  /// trimmed, surrounding double quotes removed (REPORT_ALL).
  struct Read_Entry
  {
    size_t line;
    std::string section;   ///< as written in its header
    std::string key;       ///< as written
    std::string value;
    std::string canonical_section;
    std::string canonical_key;
  };

  /// The library's reader: whether the importer would misread the file.
  /// Stops at the first finding and needs no line's text.
  class First_Misread
  {
  public:
    static const bool reads_lines = false;
    bool misread (const Misread_Line &) { found_ = true; return false; }
    void section (const Read_Section &) {}
    void entry (const Read_Entry &) {}
    /// True when a line the importer misreads was found.
    bool found () const { return found_; }

  private:
    bool found_ = false;
  };

  /// The tool's reader: every finding of every line in line order, rejected
  /// lines and mis-cased names too, and the sections and entries as read.
  class Every_Line
  {
  public:
    static const bool reads_lines = true;
    bool misread (const Misread_Line &f) { findings_.push_back (f); return true; }
    void section (const Read_Section &s) { sections_.push_back (s); }
    void entry (const Read_Entry &e) { entries_.push_back (e); }

    /// True when no finding has severity FATAL.
    bool loadable () const;
    const std::vector<Misread_Line> &findings () const { return findings_; }
    const std::vector<Read_Section> &sections () const { return sections_; }
    const std::vector<Read_Entry> &entries () const { return entries_; }

  private:
    std::vector<Misread_Line> findings_;
    std::vector<Read_Section> sections_;
    std::vector<Read_Entry> entries_;
  };

  /// One reading of a settings file's bytes, in pieces of any size, as the
  /// importer reads them, handing what it finds to a @a Handler (one of the
  /// two above): misread (a finding; false stops the scan), section and
  /// entry. A Handler that reads_lines gets the lines' text in its
  /// findings, the rejected lines and the names read; one that does not
  /// gets only the lines the importer misreads without a word.
  template <class Handler>
  class Ini_Scanner
  {
  public:
    explicit Ini_Scanner (Handler &handler) : handler_ (handler) {}

    /// Takes the next @a size bytes; false once the handler stopped the scan.
    bool feed (const char *data, size_t size);
    /// Ends the file (a last line without '\n' is read here).
    void finish ();

  private:
    void found (Misread_Kind what, const char *canonical = "");
    void end_line ();
    void read_line (const std::string &line);

    Handler &handler_;
    size_t line_ = 1;
    size_t length_ = 0;
    size_t entries_seen_ = 0;
    bool blank_ = true;
    bool after_cr_ = false;
    bool nul_seen_ = false;
    bool cr_seen_ = false;
    bool stopped_ = false;
    bool in_section_ = false;
    std::string text_;
    std::string section_;
    std::string canonical_section_;
    std::vector<Misread_Line> line_findings_;
  };

  /// Feeds the file at @a path to a scanner for @a handler and finishes it;
  /// false when the file cannot be opened or read.
  template <class Handler>
  bool scan_file (const char *path, Handler &handler);
}

#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

#endif
