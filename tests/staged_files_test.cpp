// --staged FINAL=CANDIDATE: which path the deployment names is FINAL, and
// the candidates read in its place.
#include <gtest/gtest.h>

#include <cstdio>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "host/StagedFiles.h"
#include "TestSupport.h"

using namespace zolm_test;
using namespace tao_args;

namespace
{
  struct MatchCase
  {
    const char *name;
    std::string final_name;   // as staged
    std::string directory;    // the server's
    std::string named;        // as the deployment names it
    bool matches;
  };
  // GoogleTest finds this by argument-dependent lookup and prints a failing parameter by its name
  // instead of dumping the bytes of the struct.
  void PrintTo (const MatchCase &c, std::ostream *os) { *os << c.name; }

  // Both names are resolved in the directory and then compared as normalized text. For example,
  // conf/../tao.cfg in /srv/zolm becomes /srv/zolm/conf/../tao.cfg and then /srv/zolm/tao.cfg, the
  // same as the absolute name it is matched with.
  const MatchCase match_cases[] = {
    { "same_text", "tao.cfg", "/srv/zolm", "tao.cfg", true },
    { "absolute_staged_relative_named", "/srv/zolm/tao.cfg", "/srv/zolm", "tao.cfg", true },
    { "relative_staged_absolute_named", "tao.cfg", "/srv/zolm", "/srv/zolm/tao.cfg", true },
    { "dot_slash", "./tao.cfg", "/srv/zolm", "tao.cfg", true },
    { "dot_dot", "conf/../tao.cfg", "/srv/zolm", "/srv/zolm/tao.cfg", true },
    { "duplicate_slashes", "/srv//zolm///tao.cfg", "/srv/zolm", "tao.cfg", true },
    { "directory_with_trailing_slash", "tao.cfg", "/srv/zolm/", "/srv/zolm/tao.cfg", true },
    { "up_out_of_the_directory", "../etc/tao.cfg", "/srv/zolm", "/srv/etc/tao.cfg", true },
    { "no_directory_both_relative", "./conf/tao.cfg", "", "conf/tao.cfg", true },
    { "other_directory", "/etc/tao.cfg", "/srv/zolm", "tao.cfg", false },
    { "other_name", "tao.cfg", "/srv/zolm", "tao_ssl.cfg", false },
    { "a_prefix_is_not_the_file", "/srv/zolm/tao", "/srv/zolm", "tao.cfg", false },
    // Without the server's directory a relative name stays relative.
    { "relative_without_directory_is_not_absolute", "tao.cfg", "", "/srv/zolm/tao.cfg", false },
  };
}

class StagedMatching : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P (StagedMatching, FinalIsTheFileResolvedInTheServersDirectory)
{
  MatchCase const &c = GetParam ();
  Staged_Files staged;
  std::string why;
  // Adding succeeds although the test creates no /tmp/candidate: a candidate is not opened when it
  // is staged, only when it is read.
  ASSERT_TRUE (staged.add (c.final_name + "=/tmp/candidate", c.directory, why)) << why;
  // Null means that nothing is staged for this name, which is the expected answer in the cases
  // that do not match, hence the guard before the members are used.
  const Staged_Files::File *f = staged.lookup (c.named, c.directory);
  EXPECT_EQ (f != 0, c.matches);
  if (f)
    {
      // The name is kept as it was staged, not as it was resolved: ./tao.cfg stays ./tao.cfg, so
      // messages can repeat what was written.
      EXPECT_EQ (f->final_name, c.final_name);
      EXPECT_EQ (f->candidate, "/tmp/candidate");
    }
  // The shorter query must agree with lookup in both directions: the path where it matches, no
  // value where it does not.
  EXPECT_EQ (staged.candidate (c.named, c.directory),
             c.matches ? std::optional<std::string> ("/tmp/candidate") : std::nullopt);
}

// The case's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Paths, StagedMatching, ::testing::ValuesIn (match_cases),
                          case_name<MatchCase>);

TEST (StagedFiles, LexicallyNormal)
{
  // A ".." removes the part before it if there is one. In a/../../b the first removes a, the
  // second finds nothing and stays, giving ../b; at the root there is nothing above, so /../a
  // becomes /a.
  std::vector<std::pair<std::string, std::string>> const cases = {
    { "", "." }, { ".", "." }, { "./", "." }, { "a/..", "." }, { "/", "/" },
    { "/..", "/" }, { "/../a", "/a" }, { "../a", "../a" }, { "a/../../b", "../b" },
    { "a//b/./c/", "a/b/c" }, { "/a/b/../c", "/a/c" },
  };
  for (auto const &c : cases)
    EXPECT_EQ (lexically_normal (c.first), c.second) << c.first;
}

namespace
{
  // The earlier arguments must all be accepted before the argument itself is tried, so a refusal
  // can depend on what is staged already.
  struct RefusedCase
  {
    const char *name;
    Strings earlier;
    std::string argument;
    std::string said;   // in the reason
  };
  void PrintTo (const RefusedCase &c, std::ostream *os) { *os << c.name; }

  // Staging twice is judged by the resolved path: ./x/../tao.cfg in /srv/zolm is
  // /srv/zolm/tao.cfg, and the reason quotes the earlier argument as it was written. In the last
  // case the control byte must appear in the reason as the four characters of its escape.
  const RefusedCase refused_cases[] = {
    { "no_equals", {}, "tao.cfg", "has no '='" },
    { "empty_final", {}, "=new.cfg", "empty FINAL" },
    { "empty_candidate", {}, "tao.cfg=", "empty CANDIDATE" },
    { "staged_twice", { "tao.cfg=a" }, "tao.cfg=b", "staged already" },
    { "staged_twice_under_other_names", { "/srv/zolm/tao.cfg=a" }, "./x/../tao.cfg=b",
      "staged already, by --staged '/srv/zolm/tao.cfg=a'" },
    { "standard_input_twice", { "tao.cfg=-" }, "svc.conf=-", "standard input" },
    { "escaped", {}, "tao\x1b.cfg", "tao\\x1b.cfg" },
  };
}

class StagedRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P (StagedRefused, SaysWhatToWrite)
{
  RefusedCase const &c = GetParam ();
  Staged_Files staged;
  std::string why;
  for (auto const &e : c.earlier)
    ASSERT_TRUE (staged.add (e, "/srv/zolm", why)) << why;
  EXPECT_FALSE (staged.add (c.argument, "/srv/zolm", why));
  EXPECT_NE (why.find (c.said), std::string::npos) << why;
  // A refused argument leaves nothing behind: the list holds as many entries as were accepted
  // before it.
  EXPECT_EQ (staged.unread ().size (), c.earlier.size ());
}

INSTANTIATE_TEST_SUITE_P (Arguments, StagedRefused, ::testing::ValuesIn (refused_cases),
                          case_name<RefusedCase>);

// The first equals sign ends FINAL, so a candidate's path may contain more of them while a final
// name cannot contain one.
TEST (StagedFiles, SplitsAtTheFirstEquals)
{
  std::string why;
  std::optional<Staging> const s = parse_staging ("tao.cfg=/tmp/a=b", why);
  ASSERT_TRUE (s);
  EXPECT_EQ (s->final_name, "tao.cfg");
  EXPECT_EQ (s->candidate, "/tmp/a=b");
}

TEST (StagedFiles, ReadsTheCandidateAndKnowsWhatWasNotRead)
{
  TempDir dir;
  std::string const settings = dir.write ("new/tao.cfg", "[NameService]\nport=2809\n");
  std::string const svc = dir.write ("new/svc.conf", "static Resource_Factory \"\"\n");
  Staged_Files staged;
  std::string why;
  ASSERT_TRUE (staged.add ("tao.cfg=" + settings, dir.path (), why)) << why;
  ASSERT_TRUE (staged.add ("conf/svc.conf=" + svc, dir.path (), why)) << why;
  // Two final names may share one candidate file. Whether it was read is kept for each final name:
  // marking conf/svc.conf below leaves this one unread.
  ASSERT_TRUE (staged.add ("/etc/zolm/cert.pem=" + svc, dir.path (), why)) << why;
  EXPECT_EQ (staged.unread (), (Strings{ "tao.cfg", "conf/svc.conf", "/etc/zolm/cert.pem" }));

  const Staged_Files::File *f = staged.lookup (dir.path () + "/tao.cfg", dir.path ());
  ASSERT_TRUE (f);
  File_Read const got = staged.read (*f, text_file_limit);
  EXPECT_TRUE (got.ok);
  EXPECT_EQ (got.bytes, "[NameService]\nport=2809\n");
  EXPECT_TRUE (staged.mark_read ("./conf/svc.conf", dir.path ()));
  // In the server's directory this is another path than conf/svc.conf; an equal last part does not
  // make it the staged file, and nothing is marked.
  EXPECT_FALSE (staged.mark_read ("svc.conf", dir.path ()));
  EXPECT_EQ (staged.unread (), (Strings{ "/etc/zolm/cert.pem" }));
}

TEST (StagedFiles, AMissingCandidateIsReadAsAMissingFile)
{
  TempDir dir;
  Staged_Files staged;
  std::string why;
  ASSERT_TRUE (staged.add ("tao.cfg=" + dir.path () + "/none.cfg", dir.path (), why));
  File_Read const got = staged.read (*staged.lookup ("tao.cfg", dir.path ()), text_file_limit);
  EXPECT_FALSE (got.ok);
  EXPECT_EQ (got.kind, File_Kind::MISSING);
  // The failed attempt counts as reading it. The list tells which stagings the deployment did not
  // use, and this one was used.
  EXPECT_TRUE (staged.unread ().empty ());
}

#if !defined(_WIN32)
TEST (StagedFiles, StandardInputIsReadOnce)
{
  TempDir dir;
  std::string const input = dir.write ("input", "-ORBDebugLevel 1\n");
  // The test puts a file in the place of the process's own standard input; this duplicate is what
  // restores it for the tests that run later.
  int const saved = ::dup (0);
  ASSERT_TRUE (std::freopen (input.c_str (), "rb", stdin));
  Staged_Files staged;
  std::string why;
  ASSERT_TRUE (staged.add ("svc.conf=-", "/srv/zolm", why)) << why;
  const Staged_Files::File *f = staged.lookup ("/srv/zolm/svc.conf", "/srv/zolm");
  ASSERT_TRUE (f);
  File_Read const first = staged.read (*f, text_file_limit);
  // The stream is at its end after the first read, so the same bytes can come only from a kept
  // copy.
  File_Read const again = staged.read (*f, text_file_limit);
  // The limit holds for each read, kept bytes included: the input has 17 bytes, more than 4, so
  // this one fails as too large.
  File_Read const small = staged.read (*f, 4);
  ::dup2 (saved, 0);
  ::close (saved);
  // Reading to the end left the end-of-file mark on the stream, and restoring the descriptor does
  // not clear it.
  std::clearerr (stdin);
  EXPECT_TRUE (first.ok);
  EXPECT_EQ (first.bytes, "-ORBDebugLevel 1\n");
  EXPECT_EQ (again.bytes, first.bytes);
  EXPECT_FALSE (small.ok);
  EXPECT_TRUE (small.too_large);
}
#endif
