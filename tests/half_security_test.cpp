// The library's half-security decision with its reason: found at a line
// (a comment line or not), unopenable, not found, or split across two of
// the library's reads of a long line; and the answer the same as the
// library's reading gave before it said why, for any file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "OptionLine.h"
#include "OptionTest.h"
#include "Zolm_Tao_Cfg.h"

using namespace zolm;
using namespace zolm_test;
using namespace std::string_literals;

namespace
{
  using Reason = Half_Security_Reading::Reason;

  const std::string text = "-SSLNoProtection";

  /// A line of @a length characters (its line end not counted) with the
  /// text at byte @a at, 'x' elsewhere.
  std::string line_with_text_at (size_t at, size_t length)
  {
    std::string line (length, 'x');
    line.replace (at, text.size (), text);
    return line + "\n";
  }

  struct HalfCase
  {
    const char *name;
    std::optional<std::string> file; // nullopt: no file
    Reason reason;
    size_t line;
    bool comment;
  };

  void PrintTo (const HalfCase &c, std::ostream *os) { *os << c.name; }

  const HalfCase half_cases[] = {
    { "found_on_a_directive_line",
      "# SSL\nstatic SSLIOP_Factory \"-SSLNoProtection\"\n", Reason::FOUND, 2, false },
    { "found_on_a_continuation_line",
      "static SSLIOP_Factory \"-SSLAuthenticate NONE\n -SSLNoProtection\"\n", Reason::FOUND,
      2, false },
    { "found_in_a_comment_line", "a\n# no -SSLNoProtection here\n", Reason::FOUND, 2, true },
    { "found_in_a_comment_after_blanks", "a\nb\n \t # -SSLNoProtection\n", Reason::FOUND, 3,
      true },
    { "found_after_a_comment_sign_later_on_the_line",
      "static X \"-SSLNoProtection\" # note\n", Reason::FOUND, 1, false },
    { "found_inside_a_longer_word", "x-SSLNoProtectionx\n", Reason::FOUND, 1, false },
    { "found_on_the_last_line_without_line_end", "a\n-SSLNoProtection", Reason::FOUND, 2,
      false },
    { "first_hit_after_a_split_one",
      line_with_text_at (1017, 2000) + "b\n-SSLNoProtection\n", Reason::FOUND, 3, false },
    // A long line is read in pieces of 1022 characters.
    { "found_ending_the_first_piece", line_with_text_at (1006, 2000), Reason::FOUND, 1,
      false },
    { "found_starting_the_second_piece", line_with_text_at (1022, 2000), Reason::FOUND, 1,
      false },
    { "found_in_the_second_piece_of_a_comment_line",
      "a\n#" + line_with_text_at (1100, 1500), Reason::FOUND, 2, true },
    { "comment_after_a_piece_of_blanks",
      std::string (1030, ' ') + "# -SSLNoProtection\n", Reason::FOUND, 1, true },
    { "unopenable", std::nullopt, Reason::UNOPENABLE, 0, false },
    { "not_found", "static SSLIOP_Factory \"-SSLAuthenticate SERVER\"\n", Reason::NOT_FOUND,
      0, false },
    { "empty_file", "", Reason::NOT_FOUND, 0, false },
    { "other_letter_case_not_found", "-sslnoprotection\n-SSLNOPROTECTION\n",
      Reason::NOT_FOUND, 0, false },
    { "after_a_nul_byte_not_seen", "a\0-SSLNoProtection\n"s, Reason::NOT_FOUND, 0, false },
    // The text across two lines is not in the file.
    { "across_a_line_end_of_a_full_piece",
      std::string (1012, 'x') + "-SSLNoPro\ntection\n", Reason::NOT_FOUND, 0, false },
    { "split_at_byte_1017_of_a_2000_character_line",
      "# SSL\n" + line_with_text_at (1017, 2000) + "b\n", Reason::SPLIT, 2, false },
    { "split_with_its_first_character_only_in_the_first_piece",
      line_with_text_at (1021, 2000), Reason::SPLIT, 1, false },
    { "split_with_its_last_character_only_in_the_second_piece",
      line_with_text_at (1007, 2000), Reason::SPLIT, 1, false },
    { "split_at_the_second_seam", "a\n" + line_with_text_at (2040, 3000), Reason::SPLIT, 2,
      false },
    { "split_at_the_end_of_the_file", std::string (1014, 'x') + "-SSLNoProtection",
      Reason::SPLIT, 1, false },
    { "first_split_line_given", line_with_text_at (1017, 2000) + line_with_text_at (1017, 2000),
      Reason::SPLIT, 1, false },
  };

  /// The library's reading as it was before it gave reasons.
  bool half_secure_as_before (const std::string &path)
  {
    FILE *file = std::fopen (path.c_str (), "r");
    if (file == 0)
      return true;
    char chunk[1024] = { 0 };
    bool half = false;
    while (!half && std::fgets (chunk, 1023, file) != 0)
      half = std::strstr (chunk, "-SSLNoProtection") != 0;
    std::fclose (file);
    return half;
  }
}

class HalfSecurityReason : public ::testing::TestWithParam<HalfCase>
{
protected:
  TempDir dir_;
};

TEST_P (HalfSecurityReason, SaysWhyTheLibraryDecidesAsItDoes)
{
  HalfCase const &c = GetParam ();
  std::string const path =
    c.file ? dir_.write ("svc.conf", *c.file) : dir_.path () + "/missing.conf";
  Half_Security_Reading const r = half_security_reading (path.c_str ());
  EXPECT_EQ (r.reason, c.reason);
  EXPECT_EQ (r.line, c.line);
  EXPECT_EQ (r.comment, c.comment);
  EXPECT_EQ (r.error, c.reason == Reason::UNOPENABLE ? ENOENT : 0);
  bool const half = c.reason == Reason::FOUND || c.reason == Reason::UNOPENABLE;
  EXPECT_EQ (r.half_secure, half);
  // One decision, whoever asks.
  EXPECT_EQ (half_secure (path.c_str ()), half);
  EXPECT_EQ (half_security (path.c_str ()),
             c.reason == Reason::FOUND        ? NO_PROTECTION
             : c.reason == Reason::UNOPENABLE ? UNREADABLE
                                              : FULLY_SECURE);
  Zolm_Tao_Cfg cfg;
  EXPECT_EQ (cfg.isHalfSecurity (ACE_CString (path.c_str ()), false), half);
  EXPECT_EQ (half_secure_as_before (path), half);
}

INSTANTIATE_TEST_SUITE_P (Cases, HalfSecurityReason, ::testing::ValuesIn (half_cases),
                          case_name<HalfCase>);

// Files of long and short lines, the text and its pieces near the seams,
// blanks, comment signs, NUL bytes: the answer is the one the library's
// reading gave before, and a split is where the text stands across a seam.
TEST (HalfSecurityReading, AnswersAsTheLibraryAlwaysDid)
{
  TempDir dir;
  std::mt19937 random (20261226);
  const std::string bits[] = { "-SSLNoProtection", "-SSLNo", "Protection", "-SSLNoProtectio",
                               "n", "#", " ", "\t", "\n", "\0"s, "x" };
  int seen[Reason::SPLIT + 1] = {};
  for (int round = 0; round < 400; ++round)
    {
      std::string file;
      size_t const lines = random () % 4;
      for (size_t l = 0; l < lines; ++l)
        {
          // Filler up to near a seam, then a few bits.
          size_t const seam = 1022 * (1 + random () % 2);
          file += std::string (seam - random () % 24, random () % 2 ? 'x' : ' ');
          for (size_t b = random () % 4; b > 0; --b)
            file += bits[random () % (sizeof bits / sizeof bits[0])];
          file += "\n";
        }
      std::string const path = dir.write ("f" + std::to_string (round) + ".conf", file);
      Half_Security_Reading const r = half_security_reading (path.c_str ());
      ASSERT_EQ (r.half_secure, half_secure_as_before (path)) << round;
      ASSERT_EQ (r.half_secure, r.reason == Reason::FOUND) << round;
      ++seen[r.reason];
      // The text in the file where no piece holds it is a split one.
      bool const in_file = file.find (text) != std::string::npos;
      if (!r.half_secure && in_file && file.find ('\0') == std::string::npos)
        {
          EXPECT_EQ (r.reason, Reason::SPLIT) << round;
        }
      if (!in_file)
        {
          EXPECT_EQ (r.reason, Reason::NOT_FOUND) << round;
        }
      if (r.reason == Reason::SPLIT)
        {
          EXPECT_TRUE (in_file) << round;
        }
    }
  // The rounds met every reason a readable file has.
  EXPECT_GT (seen[Reason::FOUND], 0);
  EXPECT_GT (seen[Reason::NOT_FOUND], 0);
  EXPECT_GT (seen[Reason::SPLIT], 0);
}

class HalfSecurityDecided : public SettingsTest
{
};

// The secure entry's decision carries its reason, for the tool.
TEST_F (HalfSecurityDecided, IsRecordedWithItsReason)
{
  std::string const cfg_file =
    settings ("[NameService]\nhostname=ns\nport=900\nsslport=901\nssl=enable\n");
  dir_.write ("cfg/split.conf", "# SSL\n" + line_with_text_at (1017, 2000));
  dir_.write ("cfg/found.conf", "# -SSLNoProtection\n");
  struct
  {
    const char *svc_conf;
    Reason reason;
    Half_Security half;
    size_t line;
  } const rows[] = {
    { "split.conf", Reason::SPLIT, FULLY_SECURE, 2 },
    { "found.conf", Reason::FOUND, NO_PROTECTION, 1 },
    { "missing.conf", Reason::UNOPENABLE, UNREADABLE, 0 },
  };
  Loaded_Settings loaded;
  ASSERT_TRUE (loaded.load (cfg_file.c_str ()));
  for (auto const &row : rows)
    {
      Command command;
      ASSERT_TRUE (secure_command (loaded.view (), 0, 910, row.svc_conf, 911, command));
      EXPECT_EQ (command.decided.half_reading.reason, row.reason) << row.svc_conf;
      EXPECT_EQ (command.decided.half_reading.line, row.line) << row.svc_conf;
      EXPECT_EQ (command.decided.half, row.half) << row.svc_conf;
      EXPECT_EQ (command.decided.half_secure, row.half != FULLY_SECURE) << row.svc_conf;
    }
}
