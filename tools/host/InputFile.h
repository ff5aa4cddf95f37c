// Every file the tool reads for a deployment, read one way: its kind
// looked at before it is opened, so that a FIFO, a socket, a device or a
// directory named where a file belongs is said, not waited on; and its
// size bounded, so that a huge file is said, not read.
#ifndef ZOLM_INPUT_FILE_H
#define ZOLM_INPUT_FILE_H

#include <cstddef>
#include <string>

namespace tao_args
{

/// What stands at a path.
enum class File_Kind
{
  MISSING,   ///< nothing, or it cannot be looked at (error says why)
  REGULAR,
  DIRECTORY,
  FIFO,
  SOCKET,
  DEVICE,
  OTHER
};

/// "a FIFO", "a socket", "a device", "a directory", "a regular file".
const char *kind_name (File_Kind kind);

/// The kind at @a path (UTF-8), links followed; @a error is errno when MISSING.
File_Kind file_kind (const std::string &path, int &error);

/// True when @a path is absolute on this platform ("/x"; on Windows also
/// "C:\\x", "C:/x" and "\\x"): the one rule of the tool.
bool is_absolute_path (const std::string &path);

/// @a path as a process opens it from @a directory: a relative path joined
/// to @a directory with the platform's separator; an absolute one, or any
/// path when @a directory is empty, as it stands.
std::string resolved_in (const std::string &path, const std::string &directory);

class Staged_Files;

/// Makes every later read_input and file_kind read the candidate of a
/// staged file where the deployment names its final path (--staged); null
/// ends it. The files a run reads are one view: the checks never see the
/// final file of a staged one.
void read_staged (Staged_Files *staged);

/// True when @a path is a staged file's final path.
bool is_staged (const std::string &path);

/// What reading a file gave.
struct File_Read
{
  bool ok = false;
  File_Kind kind = File_Kind::MISSING;
  int error = 0;          ///< errno when it could not be opened or read
  bool too_large = false; ///< larger than the limit: not read
  std::string bytes;
};

/// Reads the regular file at @a path (UTF-8), at most @a limit bytes. A
/// FIFO (a pipe, as `<(...)` gives) is read to its end when @a streams;
/// else any kind but a regular file is not opened. "-" is standard input
/// when @a streams.
File_Read read_input (const std::string &path, size_t limit, bool streams = false);

/// read_input on the file system itself, past the staged files.
File_Read read_path (const std::string &path, size_t limit, bool streams = false);

/// The limit for a settings or service configuration file.
const size_t text_file_limit = 1024 * 1024;
/// The limit for a certificate, key, CA or DH parameters file.
const size_t credential_file_limit = 4 * 1024 * 1024;

/// "1 MiB", "4 MiB": a limit as a person reads it.
std::string size_text (size_t bytes);

/// Why @a read failed, in words: "is a FIFO", "is larger than 1 MiB",
/// "No such file or directory".
std::string read_failure (const File_Read &read, size_t limit);

}

#endif
