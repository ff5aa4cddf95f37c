#include "explain/ExplainLayout.h"

#include <algorithm>
#include <cstdlib>

#include "ZolmCommonUtils.h"

#if defined(_WIN32)
#  include <io.h>
#  include <windows.h>
#else
#  include <sys/ioctl.h>
#  include <unistd.h>
#endif

namespace tao_args
{

namespace
{
  const size_t gap = 2;
  // The narrowest FROM column worth a table row; a row that would need less
  // has its source on the lines after it.
  const size_t narrowest = 24;
  const std::string sentence_indent = "    ";

  // The line as printed: the blanks kept unbroken are blanks again.
  std::string shown (std::string line)
  {
    std::replace (line.begin (), line.end (), unbroken_blank, ' ');
    return line;
  }

  // @a text cut at blanks into lines of at most @a width characters; a word
  // is never cut: a longer one stands alone on its line. Inside a line the
  // blanks stay as written: a value's "a  b" is shown as the vector holds it.
  std::vector<std::string> wrapped (const std::string &text, size_t width)
  {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size ())
      {
        size_t const begin = std::min (text.find_first_not_of (' ', at), text.size ());
        if (begin == text.size ())
          break;
        size_t const end = std::min (text.find (' ', begin), text.size ());
        std::string const blanks = text.substr (at, begin - at);
        std::string const word = text.substr (begin, end - begin);
        at = end;
        if (!line.empty () && line.size () + blanks.size () + word.size () > width)
          {
            lines.push_back (line);
            line.clear ();
          }
        line += (line.empty () ? "" : blanks) + word;
      }
    if (!line.empty () || lines.empty ())
      lines.push_back (line);
    return lines;
  }

  size_t longest_word (const std::string &text)
  {
    size_t longest = 0, at = 0;
    while (at <= text.size ())
      {
        size_t const end = std::min (text.find (' ', at), text.size ());
        longest = std::max (longest, end - at);
        at = end + 1;
      }
    return longest;
  }

  using Row = std::vector<std::string>;

  // OPTION, VALUE and FROM in columns where a row fits the width; a row
  // that does not keeps its option and value on its first line and has its
  // source on the next ones, indented under the value. Nothing is cut
  // inside a word.
  void print_table (std::ostream &out, const std::vector<Row> &rows, size_t width)
  {
    size_t option_width = 0;
    for (auto const &row : rows)
      option_width = std::max (option_width, row[0].size ());
    size_t const value_at = option_width + gap;
    auto const fits = [&] (const Row &row, size_t from_at) {
      return from_at + std::max (narrowest, longest_word (row[2])) <= width
             && value_at + row[1].size () + gap <= from_at;
    };
    // The FROM column: after the longest value of the rows that can fit;
    // the heading is always one line.
    size_t value_width = rows[0][1].size ();
    for (auto const &row : rows)
      if (fits (row, value_at + row[1].size () + gap))
        value_width = std::max (value_width, row[1].size ());
    size_t const from_at = value_at + value_width + gap;
    auto const pad = [] (std::string line, size_t to) {
      line.resize (std::max (line.size (), to), ' ');
      return line;
    };
    out << pad (pad (rows[0][0], value_at) + rows[0][1], from_at) + rows[0][2] << '\n';
    // A stacked source under the value, or further left where that leaves
    // too little room.
    size_t const indent = value_at + gap + narrowest <= width ? value_at + gap : 4;
    for (size_t r = 1; r < rows.size (); ++r)
      {
        Row const &row = rows[r];
        std::string const first = pad (row[0], value_at) + row[1];
        if (fits (row, from_at))
          {
            std::vector<std::string> const from = wrapped (row[2], width - from_at);
            for (size_t l = 0; l < from.size (); ++l)
              {
                std::string const line = pad (l == 0 ? first : std::string (), from_at) + from[l];
                out << shown (line.substr (0, line.find_last_not_of (' ') + 1)) << '\n';
              }
            continue;
          }
        out << first << '\n';
        for (auto const &line : wrapped (row[2], width > indent ? width - indent : 1))
          out << std::string (indent, ' ') << shown (line) << '\n';
      }
  }
}

size_t
output_width ()
{
  std::string const columns = ZolmCommonUtils::Zolmgetenv ("COLUMNS");
  if (!columns.empty ())
    {
      char *end = 0;
      long const n = std::strtol (columns.c_str (), &end, 10);
      if (*end == '\0' && n > 0)
        return static_cast<size_t> (n);
    }
#if defined(_WIN32)
  CONSOLE_SCREEN_BUFFER_INFO console;
  if (::_isatty (1)
      && ::GetConsoleScreenBufferInfo (::GetStdHandle (STD_OUTPUT_HANDLE), &console))
    return static_cast<size_t> (console.srWindow.Right - console.srWindow.Left + 1);
#else
  winsize size;
  if (::isatty (1) && ::ioctl (1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
#endif
  return 80;
}

void
print_explanation (std::ostream &out, const Explanation &e, size_t width)
{
  if (!e.settings_file.empty ())
    out << "Settings file: " << e.settings_file << "\n\n";
  std::vector<Row> rows = { { "OPTION", "VALUE", "FROM" } };
  for (auto const &o : e.origins)
    rows.push_back ({ o.caller ? "(server)" : o.option.empty () ? "-" : o.option, o.value,
                      o.source });
  print_table (out, rows, width);
  auto const sentence = [&] (const std::string &text) {
    std::vector<std::string> const lines =
      wrapped (text, std::max (narrowest, width - std::min (width, sentence_indent.size ())));
    for (size_t i = 0; i < lines.size (); ++i)
      out << (i ? sentence_indent : "") << shown (lines[i]) << '\n';
  };
  if (!e.unused.empty ())
    {
      out << "\nRead, but gave nothing:\n";
      for (auto const &u : e.unused)
        sentence (u.where + ": " + u.sentence);
    }
  if (!e.credentials.empty ())
    {
      out << "\nPresented over SSLIOP:\n";
      sentence (e.credentials);
    }
}
}
