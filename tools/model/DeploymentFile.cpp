/*
 * Reads a deployment file by running its bytes through a character-by-character state machine,
 * which gathers one assignment at a time and records findings beside it. Parsing has two passes:
 * the walk fills the entries, then judge_values looks at the finished entries for misspelt names,
 * bad ports and open quotes, and the findings are sorted by line. The second pass has to follow
 * the first, since a later assignment can replace an earlier value. Findings do not stop the
 * parse, so callers get the entries and the problems together. The directory, argument and
 * settings path queries are worked out from the entries on each call, while the two ports are
 * stored during the second pass.
 */
#include "model/DeploymentFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "text/AddressText.h"
#include "host/InputFile.h"
#include "text/NearestName.h"
#include "text/PrintableText.h"
#include "OptionLine.h"
#include "SettingsTable.h"

namespace tao_args
{
  namespace
  {
    // systemd's WHITESPACE and NEWLINE: a carriage return ends a line too.
    bool blank (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // Narrower than blank: this one ends a key, a value or a comment, while blank also covers the
    // spaces and tabs that are trimmed around them.
    bool line_end (char c) { return c == '\n' || c == '\r'; }

    // Text taken from the file goes through printable before it enters a message, so that control
    // characters in a value cannot disturb the output.
    std::string shown (const std::string &text) { return "\"" + printable (text) + "\""; }

    // Compares against explicit ASCII ranges, so the locale has no influence. "_A1" passes; "2ND",
    // "A-B", "A B" and the empty string do not.
    bool valid_name (const std::string &key)
    {
      if (key.empty () || (key[0] >= '0' && key[0] <= '9'))
        return false;
      for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
              || c == '_'))
          return false;
      return true;
    }

    // Relies on utf8_sequence giving the length of the sequence at i, with 0 for a malformed one.
    // The step is that length, so the loop ends exactly at the end of the text, and empty text is
    // valid.
    bool valid_utf8 (const std::string &text)
    {
      for (size_t i = 0; i < text.size ();)
        {
          size_t const n = utf8_sequence (text, i);
          if (n == 0)
            return false;
          i += n;
        }
      return true;
    }

    // NAME= at the start of @a rest, blanks before it skipped: a line a
    // continuation swallows that was meant as an assignment of its own.
    bool looks_like_assignment (const std::string &bytes, size_t from)
    {
      // Only spaces and tabs are skipped here, not line ends: the name must stand on the swallowed
      // line itself. "  FOO=1" matches, while "FOO = 1" does not, because '=' must follow the name
      // directly.
      while (from < bytes.size () && (bytes[from] == ' ' || bytes[from] == '\t'))
        ++from;
      size_t const start = from;
      while (from < bytes.size ()
             && (std::isalnum (static_cast<unsigned char> (bytes[from])) || bytes[from] == '_'))
        ++from;
      return from > start && from < bytes.size () && bytes[from] == '=';
    }

    // The line from the given offset up to its end, without leading blanks, for quoting in a
    // message. An offset equal to the size is allowed and gives an empty string; a larger one
    // would make substr throw.
    std::string line_text (const std::string &bytes, size_t from)
    {
      size_t const end = bytes.find_first_of ("\r\n", from);
      std::string line = bytes.substr (from, end == std::string::npos ? std::string::npos : end - from);
      size_t const first = line.find_first_not_of (" \t");
      return first == std::string::npos ? std::string () : line.substr (first);
    }

    // judge_values looks these up and tells them apart by comparing with the first name, so a port
    // key added here also needs its own member to be stored in.
    const char *const port_keys[] = { "ZOLM_SERVER_PORT", "ZOLM_SERVER_SSL_PORT" };
  }

  // Built on the first call and kept for the life of the program, so callers may hold the
  // reference. judge_values copies the list before it adds the tool's names to it.
  const std::vector<std::string> &
  server_keys ()
  {
    // The library's own names of them.
    static const std::vector<std::string> keys = { zolm::variable_names[zolm::ROOT],
                                                   zolm::variable_names[zolm::CONFIG_PATH],
                                                   zolm::echo_variable };
    return keys;
  }

  // A name missing from both this list and server_keys is judged as unknown or misspelt when it
  // resembles a known one or starts with ZOLM_, so a new variable has to be entered in one of the
  // two.
  const std::vector<std::string> &
  tool_keys ()
  {
    static const std::vector<std::string> keys = {
      "ZOLM_SERVER_SETTINGS", "ZOLM_SERVER_DIRECTORY", "ZOLM_SERVER_USER",
      "ZOLM_SERVER_PORT",     "ZOLM_SERVER_SSL_PORT",  "ZOLM_SERVER_SVC_CONF",
      "ZOLM_SERVER_ARGS"
    };
    return keys;
  }

  namespace
  {
    // systemd's extract_first_word with EXTRACT_UNQUOTE | EXTRACT_RELAX,
    // as replace_env_argv splits an unbraced $VAR. @a open is set when a
    // quote is left open.
    std::vector<std::string> split_words (const std::string &value, bool &open)
    {
      std::vector<std::string> words;
      open = false;
      size_t i = 0;
      while (i < value.size ())
        {
          while (i < value.size () && blank (value[i]))
            ++i;
          // Trailing blanks end here. Without this test "a " would yield a second, empty word.
          if (i == value.size ())
            break;
          // A word is stored even when it stayed empty, which is how '' becomes an empty argument.
          // Quotes may open and close inside a word: a"b c"d gives the single word ab cd.
          std::string word;
          char quote = 0;
          for (; i < value.size (); ++i)
            {
              char const c = value[i];
              // Tested before the quote state, so a backslash takes the next character inside
              // single quotes as well, unlike in the file's own single-quoted values.
              if (c == '\\')
                {
                  // A trailing backslash is dropped.
                  if (++i < value.size ())
                    word += value[i];
                }
              else if (quote)
                {
                  if (c == quote)
                    quote = 0;
                  else
                    word += c;
                }
              else if (c == '\'' || c == '"')
                quote = c;
              else if (blank (c))
                break;
              else
                word += c;
            }
          // The inner loop leaves at a blank only outside quotes, so a quote still set here means
          // the value ran out first. The word gathered so far is kept.
          if (quote)
            open = true;
          words.push_back (word);
        }
      return words;
    }
  }

  std::vector<std::string>
  split_server_args (const std::string &value)
  {
    // The open-quote flag is dropped here because judge_values reports that case when it checks
    // the file.
    bool open = false;
    return split_words (value, open);
  }

  // Walks the bytes as systemd's parse_env_file_internal does, noting
  // beside each assignment what systemd does silently.
  class Deployment_Reader
  {
  public:
    // The file is held by reference and must outlive the reader. The bytes are copied, since run
    // shortens them at a NUL.
    Deployment_Reader (Deployment_File &file, const std::string &bytes)
      : file_ (file), bytes_ (bytes)
    {
    }

    void run ()
    {
      // systemd's walk stops at the first NUL.
      size_t const nul = bytes_.find ('\0');
      if (nul != std::string::npos)
        {
          file_.problem (line_at (nul), Code::nul_byte,
                         "a NUL byte: systemd reads nothing of the file after it",
                         "remove it; save the file as plain UTF-8 text");
          bytes_.resize (nul);
        }
      // The mark is not removed: its first byte starts the first name, as it does for systemd. The
      // flag lets push stay silent about that invalid name, so an assignment on the first line
      // gives one finding, not two.
      if (bytes_.compare (0, 3, "\xEF\xBB\xBF") == 0)
        {
          file_.problem (1, Code::byte_order_mark,
                         "the file opens with a byte order mark: systemd takes it for part "
                         "of the first name, and ignores that assignment",
                         "save the file as UTF-8 without a byte order mark");
          bom_ = true;
        }
      // Each byte is handed over once, in order, with no going back; whatever a state needs to
      // remember must be in a member. finish then settles the assignment that the end of the bytes
      // cut off.
      for (size_t p = 0; p < bytes_.size (); ++p)
        step (p);
      finish ();
    }

  private:
    // PRE_VALUE is entered after '=' and again after a closing quote, which is why quoted pieces
    // join and the blanks between them vanish: "a" "b" gives ab. The three value escape and
    // comment escape states last for one character.
    enum State
    {
      PRE_KEY, KEY, PRE_VALUE, VALUE, VALUE_ESCAPE, SINGLE_QUOTE, DOUBLE_QUOTE,
      DOUBLE_QUOTE_ESCAPE, COMMENT, COMMENT_ESCAPE
    };

    // Counts '\n' only, as step does for line_, so both number the lines alike. The result starts
    // from 1.
    int line_at (size_t at) const
    {
      return 1 + static_cast<int> (std::count (bytes_.begin (), bytes_.begin () + at, '\n'));
    }

    // Resets all that belongs to one assignment, so no flag from the last one leads to a finding
    // about this one. The first character is taken unchecked, even '=', which is how no_equals can
    // recognise a line without a name. A new per-assignment member has to be reset here too.
    void start_key (char c, size_t at)
    {
      state_ = KEY;
      key_.assign (1, c);
      key_end_ = std::string::npos;
      value_.clear ();
      value_end_ = std::string::npos;
      key_line_ = line_;
      bom_key_ = bom_ && at == 0;
      quoted_ = after_quote_ = quote_inside_ = comment_inside_ = dropped_ = false;
      dropped_char_ = 0;
    }

    void step (size_t p)
    {
      char const c = bytes_[p];
      switch (state_)
        {
        case PRE_KEY:
          if (c == '#' || c == ';')
            state_ = COMMENT;
          else if (!blank (c))
            start_key (c, p);
          break;
        case KEY:
          if (line_end (c))
            {
              std::string key = key_;
              if (key_end_ != std::string::npos)
                key.resize (key_end_);
              no_equals (key);
              state_ = PRE_KEY;
            }
          else if (c == '=')
            state_ = PRE_VALUE;
          else
            {
              // Blanks are appended because they may turn out to lie inside the name; key_end_
              // remembers where the current run began. For "A B =", it is set to 1, cleared at B,
              // then set to 3, and the name is cut to "A B".
              if (!blank (c))
                key_end_ = std::string::npos;
              else if (key_end_ == std::string::npos)
                key_end_ = key_.size ();
              key_ += c;
            }
          break;
        case PRE_VALUE:
          if (line_end (c))
            {
              push ();
              state_ = PRE_KEY;
            }
          else if (c == '\'' || c == '"')
            {
              // A second quoted piece counts as text after the first, so "a" "b" is reported along
              // with its joined value ab. On the first piece quoted_ is still false.
              if (quoted_)
                after_quote_ = true;
              quote_line_ = line_;
              state_ = c == '\'' ? SINGLE_QUOTE : DOUBLE_QUOTE;
            }
          else if (c == '\\')
            {
              after_quote_ = after_quote_ || quoted_;
              state_ = VALUE_ESCAPE;
            }
          else if (!blank (c))
            {
              after_quote_ = after_quote_ || quoted_;
              // A '#' here counts as a misplaced comment only after a closing quote. As the first
              // character of an unquoted value, as in A=#fff, it is taken as meant.
              if (c == '#' || c == ';')
                comment_inside_ = comment_inside_ || quoted_;
              state_ = VALUE;
              value_ += c;
            }
          break;
        case VALUE:
          if (line_end (c))
            {
              // Cuts the unescaped blanks at the end. A value that ends in PRE_VALUE skips this
              // step, so blanks inside closing quotes stay: "a " keeps its space.
              if (value_end_ != std::string::npos)
                value_.resize (value_end_);
              push ();
              state_ = PRE_KEY;
            }
          else if (c == '\\')
            {
              state_ = VALUE_ESCAPE;
              // What follows the backslash belongs to the value, so blanks before it are no longer
              // trailing. An escaped space at the end of the line survives the trim for the same
              // reason.
              value_end_ = std::string::npos;
            }
          else
            {
              // Quotes have no grouping effect once an unquoted value has begun. A=x"y" keeps both
              // quote characters, and push reports them.
              if (c == '\'' || c == '"')
                quote_inside_ = true;
              // The blank before it is what makes it look like a comment: A=1 # note is reported
              // with the value "1 # note", while A=1#2 passes without a finding.
              if ((c == '#' || c == ';') && !value_.empty () && blank (value_.back ()))
                comment_inside_ = true;
              if (!blank (c))
                value_end_ = std::string::npos;
              else if (value_end_ == std::string::npos)
                value_end_ = value_.size ();
              value_ += c;
            }
          break;
        case VALUE_ESCAPE:
          state_ = VALUE;
          if (!line_end (c))
            {
              // The listed characters are ones a writer has reason to escape, so losing their
              // backslash is not reported. For the others the first is remembered: C:\new\dir
              // becomes C:newdir, and the finding names \n.
              if (!std::strchr ("\\\"' \t#;$`", c) && !dropped_)
                {
                  dropped_ = true;
                  dropped_char_ = c;
                }
              value_ += c;
            }
          else
            continued (p);
          break;
        case SINGLE_QUOTE:
          if (c == '\'')
            {
              state_ = PRE_VALUE;
              quoted_ = true;
            }
          else
            value_ += c;
          break;
        case DOUBLE_QUOTE:
          if (c == '"')
            {
              state_ = PRE_VALUE;
              quoted_ = true;
            }
          else if (c == '\\')
            state_ = DOUBLE_QUOTE_ESCAPE;
          else
            value_ += c;
          break;
        case DOUBLE_QUOTE_ESCAPE:
          state_ = DOUBLE_QUOTE;
          // Only these four lose the backslash. Before another character both are kept, so
          // "C:\new" stays as written, whereas the unquoted form would lose it.
          if (std::strchr ("\"\\`$", c))
            value_ += c;
          else if (c != '\n')
            {
              value_ += '\\';
              value_ += c;
            }
          else
            continued (p);
          break;
        case COMMENT:
          if (c == '\\')
            state_ = COMMENT_ESCAPE;
          else if (line_end (c))
            state_ = PRE_KEY;
          break;
        case COMMENT_ESCAPE:
          // systemd before 254 (Debian 12 has 252) continues a comment
          // whose line ends with a backslash; later ones do not.
          if (line_end (c))
            file_.problem (line_, Code::comment_continued,
                           "the comment ends with a backslash: systemd before version 254 "
                           "reads the next line as part of the comment, later versions "
                           "read it as a line of its own",
                           "remove the backslash at the end of the comment");
          state_ = COMMENT;
          break;
        }
      // Done after the switch, so the state code still sees the number of the line that this '\n'
      // ends. It applies in every state, which keeps the count right through quoted values and
      // continued lines.
      if (c == '\n')
        ++line_;
    }

    // A backslash-newline at @a p: the next line is part of the value.
    void continued (size_t p)
    {
      // An ordinary continuation passes without a finding; only a swallowed line that looks like
      // NAME= is reported. line_ still names the line with the backslash, hence the 1 added for
      // the line reported.
      if (looks_like_assignment (bytes_, p + 1))
        file_.problem (line_ + 1, Code::continued_line,
                       "the line before ends with a backslash, so this line, "
                         + shown (line_text (bytes_, p + 1)) + ", is part of "
                         + shown (key_) + "'s value and sets nothing itself",
                       "remove the backslash at the end of line " + std::to_string (line_));
    }

    void no_equals (const std::string &key)
    {
      // Indexing is valid because start_key puts one character in the name and the trim never cuts
      // below it.
      if (key[0] == '=')
        file_.problem (key_line_, Code::no_name,
                       "the line starts with '=': systemd reads no name in it and ignores it",
                       "write NAME=VALUE, or start the line with '#' to make it a comment");
      else
        file_.problem (key_line_, Code::no_equals,
                       shown (key) + " has no '=': systemd ignores the line",
                       "write NAME=VALUE, or start the line with '#' to make it a comment");
    }

    // Treats the end of the bytes as a line end for a name or value under way, so a last line
    // without a newline still counts. Before a name, and in comments, nothing is pending.
    void finish ()
    {
      switch (state_)
        {
        case KEY:
          {
            std::string key = key_;
            if (key_end_ != std::string::npos)
              key.resize (key_end_);
            no_equals (key);
            break;
          }
        case VALUE:
          if (value_end_ != std::string::npos)
            value_.resize (value_end_);
          push ();
          break;
        case SINGLE_QUOTE:
        case DOUBLE_QUOTE:
        case DOUBLE_QUOTE_ESCAPE:
          // Placed at the opening quote, not at the end of the file where it is noticed. The value
          // is still pushed, with the lines it swallowed, since that is what systemd takes.
          file_.problem (quote_line_, Code::unclosed_quote,
                         "the quote that opens " + shown (key_)
                           + "'s value is never closed: systemd takes everything to the end "
                             "of the file as its value",
                         "close the quote on the line where the value ends");
          push ();
          break;
        case PRE_VALUE:
        case VALUE_ESCAPE:
          push ();
          break;
        default:
          break;
        }
    }

    // The single way from the walk to the entries. The encoding is checked first, then the name,
    // and a failure of either returns before assign; the remaining findings are about how the
    // value was written and do not keep it out. One assignment can give several of them.
    void push ()
    {
      std::string key = key_;
      if (key_end_ != std::string::npos)
        key.resize (key_end_);
      int const line = key_line_;
      if (!valid_utf8 (key) || !valid_utf8 (value_))
        {
          file_.problem (line, Code::not_utf8,
                         (valid_utf8 (key) ? shown (key) + "'s value" : std::string ("the name"))
                           + " holds bytes that are not UTF-8: systemd refuses the whole "
                             "file, and the unit does not start",
                         "save the file as UTF-8");
          return;
        }
      if (!valid_name (key))
        {
          if (bom_key_)
            return; // said once, as the byte order mark
          std::string fix = "use letters, digits and '_' only, not starting with a digit";
          // "export A=1" reaches this point with the name "export A", invalid because of the
          // blank, so the usual advice about letters and digits would mislead.
          if (key.compare (0, 7, "export ") == 0 || key.compare (0, 7, "export\t") == 0)
            fix = "remove \"export\": the file is not a shell script";
          file_.problem (line, Code::invalid_name,
                         shown (key) + " is not a variable name: systemd ignores the assignment",
                         fix);
          return;
        }
      // Tested before comment_inside_ because a '#' after a closing quote sets both flags, and one
      // finding is enough. A="x" # n is read as "x# n".
      if (after_quote_)
        file_.problem (line, Code::text_after_quote,
                       shown (key) + ": text after the closing quote is joined to the value, "
                                     "blanks dropped: systemd reads "
                         + shown (value_),
                       "put the whole value inside the quotes");
      else if (comment_inside_)
        file_.problem (line, Code::comment_in_value,
                       shown (key) + " = " + shown (value_)
                         + ": a comment after a value is part of the value",
                       "put the comment on a line of its own");
      // ExecStart= reads the quotes of the server's arguments.
      if (quote_inside_ && key != "ZOLM_SERVER_ARGS")
        file_.problem (line, Code::quote_in_value,
                       shown (key) + " = " + shown (value_)
                         + ": a quote inside an unquoted value is kept as written",
                       "quote the whole value, or remove the quotes");
      if (dropped_)
        file_.problem (line, Code::backslash_dropped,
                       shown (key) + ": a backslash outside quotes is removed (\\"
                         + printable (std::string (1, dropped_char_)) + " is read as "
                         + printable (std::string (1, dropped_char_)) + "): systemd reads "
                         + shown (value_),
                       "write \\\\ for a backslash, or put the value in single quotes");
      file_.assign (key, value_, line);
    }

    Deployment_File &file_;
    std::string bytes_;
    State state_ = PRE_KEY;
    int line_ = 1;
    bool bom_ = false;

    // The assignment being read.
    std::string key_, value_;
    // npos means that the text does not end in a blank at the moment. Both offsets are taken
    // before the blank is appended, so they can be passed to resize directly.
    size_t key_end_ = std::string::npos;   // where the key's trailing blanks start
    size_t value_end_ = std::string::npos; // where the value's trailing blanks start
    int key_line_ = 0, quote_line_ = 0;
    bool bom_key_ = false;
    // quoted_ only records that a quote has closed in this value; the other three each stand for a
    // finding that push makes.
    bool quoted_ = false, after_quote_ = false, quote_inside_ = false, comment_inside_ = false;
    bool dropped_ = false;
    char dropped_char_ = 0;
  };

  Deployment_File
  Deployment_File::read (const std::string &path)
  {
    File_Read const in = read_input (path, text_file_limit);
    if (!in.ok)
      {
        Deployment_File file;
        file.name_ = path;
        file.problem (0, in.kind == File_Kind::MISSING ? Code::missing_file : Code::unreadable,
                      (in.error ? "cannot be read: " : "") + read_failure (in, text_file_limit),
                      "name the file the unit's EnvironmentFile= names");
        return file;
      }
    return parse (path, in.bytes);
  }

  Deployment_File
  Deployment_File::parse (const std::string &name, const std::string &bytes)
  {
    Deployment_File file;
    file.name_ = name;
    file.loaded_ = true;
    Deployment_Reader (file, bytes).run ();
    file.judge_values ();
    // Problems are not found in line order: an unclosed quote is noticed at the end, and
    // judge_values runs after the walk. The stable sort keeps findings on one line in the order
    // they were made.
    std::stable_sort (file.problems_.begin (), file.problems_.end (),
                      [] (const Deployment_Problem &a, const Deployment_Problem &b) {
                        return a.line < b.line;
                      });
    return file;
  }

  void
  Deployment_File::problem (int line, Code code, const std::string &message,
                            const std::string &fix)
  {
    problems_.push_back (Deployment_Problem{ name_, line, code, message, fix });
  }

  void
  Deployment_File::assign (const std::string &key, const std::string &value, int line)
  {
    for (auto &e : entries_)
      if (e.key == key)
        {
          // Reported before the entry is overwritten, because the message needs the old line
          // number. The entry keeps its place in the list: A=1, B=2, A=3 leaves A with 3 first and
          // B second.
          problem (line, Code::duplicate_key,
                   shown (key) + " is assigned again: this value replaces line "
                     + std::to_string (e.line) + "'s",
                   "keep one assignment");
          e.value = value;
          e.line = line;
          return;
        }
    entries_.push_back (Deployment_Entry{ key, value, line });
  }

  void
  Deployment_File::judge_values ()
  {
    // Both lists are joined so that a near miss is compared with the server's names as well as the
    // tool's.
    std::vector<std::string> known = server_keys ();
    known.insert (known.end (), tool_keys ().begin (), tool_keys ().end ());
    for (auto const &e : entries_)
      {
        if (std::find (known.begin (), known.end (), e.key) != known.end ())
          continue;
        std::string const nearest = meant (e.key, known);
        // A near miss is tested first, whatever its prefix. Other names are reported only when
        // they start with ZOLM_; the rest are left alone, since a unit's environment may hold
        // variables for other purposes.
        if (!nearest.empty ())
          problem (e.line, Code::misspelt_variable,
                   shown (e.key) + " is not a name the server or the tool reads"
                     + (find (nearest) ? std::string () : ": " + nearest + " stays unset"),
                   "did you mean " + nearest + "? (names are case-sensitive)");
        else if (e.key.compare (0, 5, "ZOLM_") == 0)
          problem (e.line, Code::unknown_key,
                   shown (e.key) + " is not a name the server or the tool reads",
                   "remove it, or use one of " + [&known] {
                     std::string all;
                     for (auto const &k : known)
                       all += (all.empty () ? "" : ", ") + k;
                     return all;
                   }());
      }
    for (const char *key : port_keys)
      if (const Deployment_Entry *e = find (key))
        {
          unsigned port = 0;
          // Both branches of the choice are the members themselves, so the assignment lands in the
          // one chosen. A value that is not a port leaves its member empty, which callers see as
          // none.
          if (port_number (e->value, port))
            (std::strcmp (key, "ZOLM_SERVER_PORT") == 0 ? port_ : ssl_port_) = port;
          else
            problem (e->line, Code::bad_port,
                     std::string (key) + " = " + shown (e->value) + " is not a port",
                     "give a whole number from 0 to 65535, in decimal digits only");
        }
    if (const Deployment_Entry *e = find ("ZOLM_SERVER_ARGS"))
      {
        bool open = false;
        split_words (e->value, open);
        if (open)
          problem (e->line, Code::args_unclosed_quote,
                   "ZOLM_SERVER_ARGS = " + shown (e->value)
                     + " opens a quote it does not close: ExecStart= makes one argument "
                       "of everything after it",
                   "close the quote, or escape it with a backslash");
      }
    // An empty value is accepted like 1, so ZOLM_TAO_DEBUG_QELD= can stand in the file without a
    // finding.
    if (const Deployment_Entry *e = find (zolm::echo_variable))
      if (!e->value.empty () && e->value != "1")
        problem (e->line, Code::debug_not_one,
                 "ZOLM_TAO_DEBUG_QELD = " + shown (e->value)
                   + ": only the exact value 1 makes the server echo its option line",
                 "set it to 1, or remove it");
  }

  bool
  Deployment_File::has_error () const
  {
    return std::any_of (problems_.begin (), problems_.end (),
                        [] (const Deployment_Problem &p) { return p.error (); });
  }

  // The pointer refers into entries_ and is good only as long as this object and its list are left
  // unchanged. Each name has one entry, so the first match is the only one.
  const Deployment_Entry *
  Deployment_File::find (const std::string &key) const
  {
    for (auto const &e : entries_)
      if (e.key == key)
        return &e;
    return 0;
  }

  std::optional<std::string>
  Deployment_File::value (const std::string &key) const
  {
    const Deployment_Entry *e = find (key);
    // Keeps an empty assignment apart from a missing one: A= gives an empty string, no A gives
    // none. The path queries below then treat the two alike through value_or.
    return e ? std::optional<std::string> (e->value) : std::nullopt;
  }

  std::string
  Deployment_File::directory () const
  {
    // systemd wants it absolute; a relative one, in a file kept beside its
    // deployment, is found from the file's own directory.
    std::string const dir = value ("ZOLM_SERVER_DIRECTORY").value_or (std::string ());
    // A backslash counts as a separator only where the library's own separator is one. A name
    // without a separator gives no directory to start from, so the relative path is returned as it
    // is.
    size_t const slash = name_.find_last_of (zolm::path_separator == '\\' ? "/\\" : "/");
    if (dir.empty () || is_absolute_path (dir) || slash == std::string::npos)
      return dir;
    // The cut keeps the slash, so a file named "/env.conf" gives "/" rather than an empty
    // directory.
    return resolved_in (dir, name_.substr (0, slash + 1));
  }

  std::vector<std::string>
  Deployment_File::server_args () const
  {
    return split_server_args (value ("ZOLM_SERVER_ARGS").value_or (std::string ()));
  }

  std::string
  Deployment_File::settings_path () const
  {
    std::string path = value ("ZOLM_SERVER_SETTINGS").value_or (std::string ());
    // An empty ZOLM_SERVER_SETTINGS falls back to the default just as an unset one does. With
    // neither it nor a root, the result is empty.
    if (path.empty ())
      {
        std::string const root = value (zolm::variable_names[zolm::ROOT]).value_or (std::string ());
        if (root.empty ())
          return std::string ();
        // "$ZOLM_ROOT/etc/conf/tao.cfg", the root put in as the library does.
        path = zolm::default_settings_path;
        // Swaps the leading variable for its value: with the root /opt/zolm the path becomes
        // /opt/zolm/etc/conf/tao.cfg. The replacement goes by length alone, so the library's
        // default has to begin with exactly this text.
        path.replace (0, std::strlen ("$ZOLM_ROOT"), root);
      }
    return resolved_in (path, directory ());
  }
}
