// STAGED FILES: candidate contents read in place of a deployment's files
//
// Maps a file's final path to the file that holds its candidate content
// (--staged FINAL=CANDIDATE, repeatable), so that a check reads CANDIDATE
// wherever the deployment reads FINAL and every finding still names FINAL:
// a new settings file, service configuration or certificate is judged
// before it is put in place.
//
// FINAL matches a path the deployment names when both, resolved in the
// server's directory (-C, ZOLM_SERVER_DIRECTORY), are the same path after
// "." and ".." are taken out and repeated slashes made one, lexically:
// links are not followed. "/srv/zolm/tao.cfg", "tao.cfg", "./tao.cfg" and
// "conf/../tao.cfg" are one file in /srv/zolm. CANDIDATE "-" is standard
// input, read once and kept.
//
// A staged file the deployment never reads is an error for the caller to
// report: the check would pass without having looked at the candidate.
#ifndef ZOLM_ARGS_MODEL_STAGED_FILES_H
#define ZOLM_ARGS_MODEL_STAGED_FILES_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/InputFile.h"

namespace tao_args
{
  /// One --staged argument, taken apart.
  struct Staging
  {
    std::string final_name;  ///< FINAL as written: what findings name
    std::string candidate;   ///< CANDIDATE as written; "-" for standard input
  };

  /// FINAL=CANDIDATE split at the first '='. None, with @a why saying what
  /// to write, for an argument without '=' or with an empty side.
  std::optional<Staging> parse_staging (const std::string &argument, std::string &why);

  /// @a path with "." and empty parts taken out and "a/.." made nothing,
  /// lexically ("/.." is "/"; a relative path keeps the ".." it cannot
  /// take out; "" and "." are "."). On Windows '\' is a separator too and
  /// letters compare in one case.
  std::string lexically_normal (const std::string &path);

  /// The staged files of one run.
  class Staged_Files
  {
  public:
    /// One staged file.
    struct File
    {
      std::string final_name;  ///< as written
      std::string final_path;  ///< resolved and made normal: what is matched
      std::string candidate;   ///< as written; "-" for standard input
      bool read = false;       ///< the deployment has read it
    };

    /// Adds @a staging, FINAL resolved in @a server_directory (empty: the
    /// tool's own). False with @a why when FINAL is staged already, or when
    /// a second candidate is standard input.
    bool add (const Staging &staging, const std::string &server_directory, std::string &why);

    /// parse_staging, then add.
    bool add (const std::string &argument, const std::string &server_directory,
              std::string &why);

    /// The staged file for @a path as the deployment names it, resolved in
    /// @a server_directory; null when none is. Valid until the next add.
    const File *lookup (const std::string &path, const std::string &server_directory) const;

    /// The candidate of @a path (its path, or "-"), or none.
    std::optional<std::string> candidate (const std::string &path,
                                          const std::string &server_directory) const
    {
      const File *f = lookup (path, server_directory);
      return f ? std::optional<std::string> (f->candidate) : std::nullopt;
    }

    /// Reads @a file's candidate as read_input reads a file (at most
    /// @a limit bytes; standard input once, its bytes kept for every later
    /// read), and marks it read.
    File_Read read (const File &file, size_t limit);

    /// Marks the staged file of @a final (a path as the deployment names
    /// it) read; false when it is not staged.
    bool mark_read (const std::string &final, const std::string &server_directory);

    /// FINAL, as written, of every staged file not read, in the order given.
    std::vector<std::string> unread () const;

    bool empty () const { return files_.empty (); }

  private:
    std::vector<File> files_;
    bool stdin_read_ = false;
    File_Read stdin_;
  };
}

#endif
