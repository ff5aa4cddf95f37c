/*
 * Reads a settings file whole, records what the importer would misread, and looks settings up by
 * id. SettingsFile::read turns a failed read into one finding with a remedy; otherwise it scans
 * the bytes line by line and checks the first ones for UTF-16 or UTF-32. Each misread line then
 * becomes a finding: misread_code gives its code, described its text and fix, and named may add an
 * invisible or look-alike character. find searches the entries kept, and value and on build on it.
 */
#include "model/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/InputFile.h"
#include "MisreadLines.h"

namespace tao_args
{

namespace
{
  // The key of a "KEY=VALUE" line, as the importer trims it.
  std::string key_of (const std::string &line)
  {
    // Without '=' find gives npos and the whole line is taken. A key of blanks alone is erased
    // whole, since npos + 1 is 0. "Port = 5" gives "Port"; blanks before the key stay.
    std::string key = line.substr (0, line.find ('='));
    key.erase (key.find_last_not_of (" \t") + 1);
    return key;
  }

  // The section name of a "[NAME]" header.
  std::string section_of (const std::string &header)
  {
    // Takes up to the last ']', so "[a]b]" gives "a]b". For "[ORB]" rfind gives 4 and the length
    // is 3.
    return header.substr (1, header.rfind (']') - 1);
  }

  // What is wrong with @a f's line, and what to do about it.
  struct Described
  {
    std::string text;
    std::string fix;
  };

  // @a d with the first invisible or look-alike character of @a text
  // named: a line that looks right on screen and is not.
  Described named (const std::string &text, Described d)
  {
    size_t at = 0;
    if (const LookAlike *c = find_look_alike (text, 0, at))
      {
        // The finding's text is kept and added to, while its fix gives way to the one for the
        // character. Only the first such character is named.
        d.text += std::string (", and it holds ") + character_name (*c)
                  + (c->invisible ? ", which the screen does not show" : "");
        d.fix = std::string ("replace it with ") + c->instead;
      }
    return d;
  }

  std::string shown (const std::string &text) { return "'" + printable (text) + "'"; }

  Described described (const zolm::Misread_Line &f);

  // One word for each way the importer misreads a line.
  Code misread_code (zolm::Misread_Kind what)
  {
    // There is no default, so a compiler can warn when a new kind is not handled. described below
    // switches over the same kinds and needs the same addition.
    switch (what)
      {
      case zolm::NUL_BYTE:
        return Code::nul_byte;
      case zolm::BARE_CR:
        return Code::bare_cr;
      case zolm::LINE_TOO_LONG:
        return Code::line_too_long;
      case zolm::STARTS_WITH_EQUALS:
        return Code::no_key;
      case zolm::TOO_MANY_ENTRIES:
        return Code::too_many_entries;
      case zolm::BYTE_ORDER_MARK:
        return Code::byte_order_mark;
      case zolm::HEADER_WITHOUT_BRACKET:
        return Code::unclosed_header;
      case zolm::BAD_SECTION_NAME:
        return Code::bad_section_name;
      case zolm::NO_EQUALS:
        return Code::no_equals;
      case zolm::KEY_BEFORE_SECTION:
        return Code::key_before_section;
      case zolm::MISCASED_SECTION:
        return Code::section_case;
      case zolm::MISCASED_KEY:
        return Code::key_case;
      }
    return Code::misread_line;
  }

  Described described_named (const zolm::Misread_Line &f)
  {
    return named (f.text, described (f));
  }

  Described described (const zolm::Misread_Line &f)
  {
    std::string const &text = f.text;
    // Pieces of the file's own line go through printable, directly or by shown, so that raw bytes
    // do not reach the message.
    switch (f.what)
      {
      case zolm::NUL_BYTE:
        return { "the line holds a NUL byte, which cuts the line for the importer", "remove it" };
      case zolm::BARE_CR:
        return { "the line holds a carriage return that ends no line (old Mac line ends?): the importer "
                 "would read no values",
                 "use LF or CRLF line ends" };
      case zolm::LINE_TOO_LONG:
        return { "the line is " + std::to_string (f.length) + " characters long; the importer reads at most "
                   + std::to_string (zolm::longest_ini_line)
                   + " and would take the rest for a new line",
                 "shorten it" };
      case zolm::STARTS_WITH_EQUALS:
        return { "the line starts with '=': a value needs a key before it", "write KEY=VALUE" };
      case zolm::TOO_MANY_ENTRIES:
        return { "more than " + std::to_string (zolm::most_ini_entries)
                   + " entries: the library refuses such a file (its store imports them in time "
                     "growing with their square)",
                 "a settings file needs a dozen" };
      case zolm::BYTE_ORDER_MARK:
        return { "the file starts with a UTF-8 byte order mark, which the importer rejects",
                 "save it without one" };
      case zolm::HEADER_WITHOUT_BRACKET:
        // "[ORB" becomes "write [ORB]": substr (1) drops the '[' the line starts with.
        return { "section header without ']': the importer rejects the file here",
                 "write [" + printable (text.substr (1)) + "]" };
      case zolm::BAD_SECTION_NAME:
        return { shown (text) + " is not a section name the store accepts", "rename the section" };
      case zolm::NO_EQUALS:
        return { shown (text) + " has no '=': the importer rejects the file here",
                 "write KEY=VALUE or make it a comment with ';'" };
      case zolm::KEY_BEFORE_SECTION:
        return { shown (key_of (text)) + " stands before any section: the importer rejects the "
                                         "file here",
                 std::string ("put it below its section header, such as [")
                   + zolm::settings[0].section + "]" };
      case zolm::MISCASED_SECTION:
        return { "[" + printable (section_of (text)) + "] is read as [" + f.canonical
                   + "] (names match in any letter case)",
                 "write it [" + f.canonical + "]" };
      case zolm::MISCASED_KEY:
        return { shown (key_of (text)) + " is read as '" + f.canonical
                   + "' (names match in any letter case)",
                 "write it " + f.canonical };
      }
    return { printable (text), std::string () };
  }

  // The importer reads single bytes: UTF-16 and UTF-32 are unreadable to
  // it. Told by a byte order mark or, without one, by the NUL bytes beside
  // ASCII.
  // The wide encoding the file's first bytes show, or null.
  const char *wide_encoding (const unsigned char *b, size_t n, bool &mark)
  {
    // mark tells the caller whether the result rests on a byte order mark. The UTF-32 mark ff fe
    // 00 00 starts with the UTF-16 one, ff fe, and so has to be tested first.
    mark = true;
    if (n >= 4 && b[0] == 0xff && b[1] == 0xfe && b[2] == 0 && b[3] == 0)
      return "UTF-32 (little-endian)";
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xfe && b[3] == 0xff)
      return "UTF-32 (big-endian)";
    if (n >= 2 && b[0] == 0xff && b[1] == 0xfe)
      return "UTF-16 (little-endian)";
    if (n >= 2 && b[0] == 0xfe && b[1] == 0xff)
      return "UTF-16 (big-endian)";
    // From here four bytes are needed, so a shorter text without a mark gives null. "AB" as UTF-16
    // is 41 00 42 00 or 00 41 00 42; "A" as UTF-32 is 41 00 00 00 or the reverse.
    mark = false;
    // ASCII text in a wide encoding: its first characters' high bytes are
    // all NUL.
    if (n >= 4 && b[0] != 0 && b[1] == 0 && b[2] == 0 && b[3] == 0)
      return "UTF-32 (little-endian)";
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] != 0)
      return "UTF-32 (big-endian)";
    if (n >= 4 && b[0] != 0 && b[1] == 0 && b[2] != 0 && b[3] == 0)
      return "UTF-16 (little-endian)";
    if (n >= 4 && b[0] == 0 && b[1] != 0 && b[2] == 0 && b[3] != 0)
      return "UTF-16 (big-endian)";
    return 0;
  }

}

std::string
settings_path (const char *cfg_file)
{
  return zolm::resolved_settings_path (zolm::chosen_settings_path (cfg_file));
}

SettingsFile
SettingsFile::read (const std::string &path, bool named)
{
  SettingsFile file;
  file.path = path == "-" ? "standard input" : path;
  File_Read const in = read_input (path, text_file_limit, true);
  if (!in.ok)
    {
      std::string what, fix;
      Code code = Code::unreadable;
      // The first match decides, and code stays unreadable only in the last branch. named changes
      // nothing but the advice for a missing file.
      if (in.kind == File_Kind::MISSING)
        {
          code = Code::missing_file;
          what = "cannot be read: " + read_failure (in, text_file_limit);
          fix = named ? std::string ("create it, or correct the path given with -c")
                      : std::string ("create it, give the settings file with -c, or set "
                                     "ZOLM_ROOT for the default ")
                          + zolm::default_settings_path;
        }
      else if (in.too_large)
        {
          code = Code::too_large;
          what = read_failure (in, text_file_limit);
          fix = "a settings file needs a dozen lines: give the right file";
        }
      else if (in.kind == File_Kind::DIRECTORY)
        {
          code = Code::not_a_file;
          what = "is a directory, not a settings file";
          fix = "give the file itself";
        }
      else if (in.kind != File_Kind::REGULAR && in.error == 0)
        {
          // Something other than a regular file comes here only without an errno; with one, the
          // last branch reports why it could not be opened.
          code = Code::not_a_file;
          what = read_failure (in, text_file_limit);
          fix = "give a regular file, a pipe, or - for standard input";
        }
      else
        {
          what = "cannot be opened: " + read_failure (in, text_file_limit);
          fix = "check its permissions for the user the server runs as";
        }
      file.problems.push_back (finding (file.path, 0, code, what, fix));
      return file;
    }
  file.bytes = in.bytes;
  // scanner collects what reader finds, so it is declared first and outlives it. Its findings,
  // sections and entries are read only after finish ().
  zolm::Every_Line scanner;
  zolm::Ini_Scanner<zolm::Every_Line> reader (scanner);
  reader.feed (file.bytes.data (), file.bytes.size ());
  reader.finish ();
  file.readable = true;
  bool mark = false;
  if (const char *encoding =
        wide_encoding (reinterpret_cast<const unsigned char *> (file.bytes.data ()),
                       file.bytes.size (), mark))
    {
      // Every line would be reported for its NUL bytes: one finding says it.
      file.problems.push_back (finding (file.path, 1, Code::wide_encoding,
          std::string ("the file is saved as ") + encoding
            + (mark ? ", with its byte order mark" : "")
            + ": the importer reads single bytes and finds NUL bytes and no settings",
          "save it as UTF-8 without a byte order mark, or as ANSI (Notepad: File, Save As, "
          "Encoding UTF-8); or convert it with iconv -f UTF-16 -t UTF-8"));
      // sections and entries stay empty here although readable is true, so find gives null for any
      // id.
      return file;
    }
  for (auto const &f : scanner.findings ())
    {
      Described const d = described_named (f);
      // The library weighs each kind as the table does.
      file.problems.push_back (
        finding (file.path, static_cast<int> (f.line), misread_code (f.what), d.text, d.fix));
    }
  file.sections = scanner.sections ();
  file.entries = scanner.entries ();
  return file;
}

const SettingsEntry *
SettingsFile::find (zolm::Setting_Id id) const
{
  // id must be a valid index into the table. The search runs from the back so that the last of
  // several entries for one setting wins: with the key at entries 2 and 5, 5 is returned. The
  // pointer goes into entries and is good only while they are unchanged.
  zolm::Setting const &s = zolm::settings[id];
  for (auto e = entries.rbegin (); e != entries.rend (); ++e)
    if (e->canonical_section == s.section && e->canonical_key == s.key)
      return &*e;
  return 0;
}

std::string
SettingsFile::value (zolm::Setting_Id id) const
{
  // A missing entry and one with an empty value look the same here; find tells them apart.
  const SettingsEntry *e = find (id);
  return e ? e->value : std::string ();
}

bool
SettingsFile::on (zolm::Setting_Id id) const
{
  // Compares exactly: another letter case or spelling of the switch counts as off, and a missing
  // setting is compared as an empty string.
  return value (id) == zolm::switch_on;
}
}
