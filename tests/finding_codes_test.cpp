// The codes findings carry: scripts match their names, so the manual page
// lists each with the weight and layer the table gives it, and a name
// stands in the table alone.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "text/Codes.h"

using namespace tao_args;

namespace
{
  // One CODES entry as the page words it, so that the test can compare it with what severity_name
  // and layer_name return.
  struct Listed
  {
    std::string severity;
    std::string layer;
  };

  // Reads a file byte for byte. One that cannot be opened gives an empty string, not an error, so
  // a caller has to notice the lack of content itself.
  std::string file_text (const std::string &path)
  {
    std::ifstream in (path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf ();
    return all.str ();
  }

  // The CODES section's entries: ".TP", then "\fBNAME\fR (SEVERITY, LAYER)".
  std::map<std::string, Listed> man_page_codes (std::string &trouble)
  {
    std::istringstream page (file_text (ZOLM_MAN_PAGE));
    // The page writes a hyphen as \-, so the name's class admits a backslash: \fBa\-b\fR (x, y)
    // yields a\-b, x and y.
    static const std::regex entry (R"(\\fB([a-z0-9\\-]+)\\fR \(([a-z]+), ([a-z]+)\))");
    std::map<std::string, Listed> listed;
    bool in_codes = false, after_tp = false;
    for (std::string line; std::getline (page, line);)
      {
        // Each section heading sets the flag anew, so reading stops at the first heading after
        // CODES.
        if (line.compare (0, 4, ".SH ") == 0)
          in_codes = line == ".SH CODES";
        if (!in_codes)
          continue;
        if (after_tp)
          {
            std::smatch m;
            // The whole line has to match: text after the closing parenthesis is reported as
            // trouble, not dropped.
            if (!std::regex_match (line, m, entry))
              trouble += "not an entry after .TP: " + line + "\n";
            else
              {
                std::string const name = std::regex_replace (m[1].str (), std::regex (R"(\\-)"), "-");
                // A repeated name leaves the first entry in the map and is reported.
                if (!listed.emplace (name, Listed{ m[2], m[3] }).second)
                  trouble += "listed twice: " + name + "\n";
              }
          }
        // Set last, so that in the next round it speaks of the line before. Description lines
        // further down an entry are thus passed over.
        after_tp = line == ".TP";
      }
    return listed;
  }
}

TEST (FindingCodes, EveryCodeOfTheManualPageIsInTheTableAndViceVersa)
{
  std::string trouble;
  std::map<std::string, Listed> const listed = man_page_codes (trouble);
  EXPECT_EQ ("", trouble);
  // An unreadable page or a renamed section ends here with one message instead of a failure for
  // each code.
  ASSERT_FALSE (listed.empty ()) << "no CODES entries in " << ZOLM_MAN_PAGE;
  std::set<std::string> in_table;
  for (size_t i = 0; i < code_count (); ++i)
    {
      CodeInfo const &c = code_table ()[i];
      in_table.insert (c.name);
      auto const at = listed.find (c.name);
      if (at == listed.end ())
        {
          ADD_FAILURE () << c.name << " is not in the manual page's CODES";
          continue;
        }
      EXPECT_EQ (severity_name (c.severity), at->second.severity) << c.name;
      EXPECT_EQ (layer_name (c.layer), at->second.layer) << c.name;
    }
  // The other direction: an entry left in the page after its code went from the table.
  for (auto const &l : listed)
    EXPECT_TRUE (in_table.count (l.first)) << l.first << " is in the manual page, not in the table";
}

TEST (FindingCodes, EachNameNamesOneCodeAndIsOneWordForScripts)
{
  // Hyphens stand singly between letters or digits: a-b2 passes; a--b, a- and 2a do not.
  static const std::regex word ("[a-z][a-z0-9]*(-[a-z0-9]+)*");
  std::map<std::string, Code> seen;
  for (size_t i = 0; i < code_count (); ++i)
    {
      CodeInfo const &c = code_table ()[i];
      EXPECT_TRUE (std::regex_match (c.name, word)) << c.name;
      EXPECT_TRUE (seen.emplace (c.name, c.code).second) << c.name << " names two codes";
      EXPECT_STREQ (c.name, code_name (c.code));
      EXPECT_NE (std::string (), c.meaning) << c.name;
    }
}

// A code name written as a string anywhere else would be a code the table
// does not weigh.
TEST (FindingCodes, NoSourceOfTheToolWritesACodeName)
{
  std::set<std::string> names;
  for (size_t i = 0; i < code_count (); ++i)
    names.insert (code_table ()[i].name);
  // The quotes must enclose nothing but the name, so a code mentioned inside a longer message is
  // not matched.
  static const std::regex literal ("\"([a-z][a-z0-9-]*)\"");
  for (auto const &e : std::filesystem::recursive_directory_iterator (ZOLM_TOOLS_DIR))
    {
      std::string const ext = e.path ().extension ().string ();
      if (!e.is_regular_file () || (ext != ".cpp" && ext != ".h")
          || e.path ().filename () == "Codes.cpp")
        continue;
      std::string const text = file_text (e.path ().string ());
      for (std::sregex_iterator m (text.begin (), text.end (), literal), end; m != end; ++m)
        EXPECT_FALSE (names.count ((*m)[1].str ()))
          << e.path ().string () << " writes the code " << (*m)[1].str ();
    }
}
