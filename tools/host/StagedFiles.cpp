/*
 * Turns each FINAL=CANDIDATE argument into a table entry keyed by a normalised path, then answers
 * lookups and reads against that table. Adding and looking up both pass names through resolved_in
 * and lexically_normal, so a relative name matches only when the caller gives the same server
 * directory each time. Reading an entry or marking it sets its read flag, and unread lists the
 * entries still without it, so ask for that list only after the deployment has been read. The
 * object also holds the one copy of standard input, shared by later reads.
 */
#include "host/StagedFiles.h"

#include <cctype>

#include "text/PrintableText.h"

namespace tao_args
{
  namespace
  {
    std::string shown (const std::string &text) { return "'" + printable (text) + "'"; }

    // On POSIX a backslash is an ordinary character in a file name, so it must not split a path
    // there.
    bool separator (char c)
    {
#if defined(_WIN32)
      return c == '/' || c == '\\';
#else
      return c == '/';
#endif
    }
  }

  std::optional<Staging>
  parse_staging (const std::string &argument, std::string &why)
  {
    // Later '=' signs belong to the candidate: "a.cfg=b=c" gives "a.cfg" and "b=c". A FINAL that
    // contains '=' therefore cannot be written.
    size_t const equals = argument.find ('=');
    if (equals == std::string::npos)
      {
        why = "--staged " + shown (argument)
              + " has no '=': give FINAL=CANDIDATE, the file's path in the deployment and "
                "the file that holds its new content";
        return std::nullopt;
      }
    Staging s{ argument.substr (0, equals), argument.substr (equals + 1) };
    if (s.final_name.empty () || s.candidate.empty ())
      {
        why = "--staged " + shown (argument) + " has an empty "
              + (s.final_name.empty () ? "FINAL" : "CANDIDATE")
              + ": give FINAL=CANDIDATE, the file's path in the deployment and the file "
                "that holds its new content ('-' for standard input)";
        return std::nullopt;
      }
    return s;
  }

  std::string
  lexically_normal (const std::string &path)
  {
    std::string root;
    size_t i = 0;
#if defined(_WIN32)
    if (path.size () >= 2 && std::isalpha (static_cast<unsigned char> (path[0])) && path[1] == ':')
      {
        root = path.substr (0, 2);
        i = 2;
      }
#endif
    if (i < path.size () && separator (path[i]))
      root += '/';
    std::vector<std::string> parts;
    while (i < path.size ())
      {
        size_t end = i;
        while (end < path.size () && !separator (path[end]))
          ++end;
        std::string const part = path.substr (i, end - i);
        i = end + 1;
        if (part.empty () || part == ".")
          continue;
        // "a/../../b" takes out "a", keeps the second ".." and gives "../b". With a leading slash
        // the second ".." is dropped instead, giving "/b".
        if (part == "..")
          {
            if (!parts.empty () && parts.back () != "..")
              parts.pop_back ();
            else if (root.empty () || root.back () != '/')
              parts.push_back (part); // nothing above a relative start to take out
            continue;
          }
        parts.push_back (part);
      }
    std::string out = root;
    // The root of an absolute path already ends in its slash, so the first part adds none: "/"
    // with "srv" and "zolm" gives "/srv/zolm".
    for (size_t n = 0; n < parts.size (); ++n)
      out += (n ? "/" : "") + parts[n];
    if (out.empty ())
      out = ".";
#if defined(_WIN32)
    for (char &c : out)
      c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
#endif
    return out;
  }

  bool
  Staged_Files::add (const Staging &staging, const std::string &server_directory,
                     std::string &why)
  {
    std::string const path = lexically_normal (resolved_in (staging.final_name, server_directory));
    for (auto const &f : files_)
      {
        // Normal forms are compared, not the text as written, so "tao.cfg" and "./tao.cfg" collide
        // here.
        if (f.final_path == path)
          {
            why = "--staged " + shown (staging.final_name + "=" + staging.candidate) + ": "
                  + shown (staging.final_name) + " is staged already, by --staged "
                  + shown (f.final_name + "=" + f.candidate)
                  + ": give each file one candidate";
            return false;
          }
        if (f.candidate == "-" && staging.candidate == "-")
          {
            why = "--staged " + shown (staging.final_name + "=-")
                  + ": standard input is the candidate of " + shown (f.final_name)
                  + " already, and holds one file: give this candidate as a file";
            return false;
          }
      }
    // Reached only when no entry conflicts, so a refused staging leaves the table as it was.
    files_.push_back (File{ staging.final_name, path, staging.candidate, false });
    return true;
  }

  bool
  Staged_Files::add (const std::string &argument, const std::string &server_directory,
                     std::string &why)
  {
    std::optional<Staging> const s = parse_staging (argument, why);
    // When parsing fails, add is not called and the parser's reason stays in why.
    return s && add (*s, server_directory, why);
  }

  const Staged_Files::File *
  Staged_Files::lookup (const std::string &path, const std::string &server_directory) const
  {
    std::string const wanted = lexically_normal (resolved_in (path, server_directory));
    for (auto const &f : files_)
      if (f.final_path == wanted)
        return &f;
    return 0;
  }

  File_Read
  Staged_Files::read (const File &file, size_t limit)
  {
    // The argument is const, so the entry to flag is found by its address; a copy of a File would
    // be read but not flagged. The flag is set before the read, so a candidate that cannot be read
    // still does not appear in unread.
    for (auto &f : files_)
      if (&f == &file)
        f.read = true;
    if (file.candidate != "-")
      return read_path (file.candidate, limit);
    if (!stdin_read_)
      {
        // Whatever the first reader's limit, the bytes are kept for all.
        stdin_ = read_path ("-", limit, true);
        // Set even when the read failed: a later call gets the same failure back instead of
        // reading a stream already used up.
        stdin_read_ = true;
      }
    if (stdin_.ok && stdin_.bytes.size () > limit)
      {
        // The refusal is made on a copy so that the kept bytes survive. With 5000 bytes kept, a
        // limit of 1000 gets too_large, and a later limit of 8000 still gets all 5000.
        File_Read large = stdin_;
        large.ok = false;
        large.too_large = true;
        large.bytes.clear ();
        return large;
      }
    return stdin_;
  }

  bool
  Staged_Files::mark_read (const std::string &final, const std::string &server_directory)
  {
    const File *found = lookup (final, server_directory);
    // A null result from lookup equals no element's address, so nothing is flagged for a path that
    // is not staged.
    for (auto &f : files_)
      if (&f == found)
        f.read = true;
    return found != 0;
  }

  std::vector<std::string>
  Staged_Files::unread () const
  {
    std::vector<std::string> out;
    for (auto const &f : files_)
      if (!f.read)
        out.push_back (f.final_name);
    return out;
  }
}
