/*
 * Looks at what stands at a path, then reads it up to a limit, reporting failures in a File_Read
 * instead of throwing them. read_input() and file_kind() first consult staged_view, a process-wide
 * pointer set by read_staged(), and fall through to the disk when the path is not staged. On disk,
 * read_path() checks the kind, opens the file and hands it to read_bounded(); read_failure() later
 * words the result.
 */
#include "host/InputFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ace/OS_NS_unistd.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#  include <io.h>
#  include "WideText.h"
#else
#  include <unistd.h>
#endif

#include "host/ServerDirectory.h"
#include "host/StagedFiles.h"
#include "Owned.h"
#include "OptionLine.h"
#include "ZolmOS.h"

namespace tao_args
{

namespace
{
  // The Windows runtime has no block device or socket modes, hence the conditional cases.
  File_Kind kind_of (unsigned mode)
  {
    switch (mode & S_IFMT)
      {
      case S_IFREG: return File_Kind::REGULAR;
      case S_IFDIR: return File_Kind::DIRECTORY;
      case S_IFCHR: return File_Kind::DEVICE;
#if !defined(_WIN32)
      case S_IFBLK: return File_Kind::DEVICE;
      case S_IFSOCK: return File_Kind::SOCKET;
#endif
#if defined(S_IFIFO)
      case S_IFIFO: return File_Kind::FIFO;
#endif
      default: return File_Kind::OTHER;
      }
  }

  // At most limit + 1 bytes of @a f: one more than allowed says it is too large.
  void read_bounded (FILE *f, size_t limit, File_Read &out)
  {
    char chunk[65536];
    size_t got;
    // With a limit of 10, a file of 10 bytes ends on an empty read and is accepted, while a longer
    // one stops at 11 bytes and is refused.
    while (out.bytes.size () <= limit
           && (got = std::fread (chunk, 1, std::min (sizeof chunk, limit + 1 - out.bytes.size ()),
                                 f))
                > 0)
      out.bytes.append (chunk, got);
    if (out.bytes.size () > limit)
      {
        out.too_large = true;
        // Cleared on this and the next failure, so a caller never gets part of a file.
        out.bytes.clear ();
        return;
      }
    if (std::ferror (f))
      {
        // EIO stands in when errno is 0, so that a failed read always carries an error.
        out.error = errno ? errno : EIO;
        out.bytes.clear ();
        return;
      }
    out.ok = true;
  }

#if !defined(_WIN32)
  // Opens @a path, without waiting unless it is a FIFO asked for (a FIFO
  // put there since would block an ordinary open), and only when it is
  // still of the kind looked at.
  FILE *open_checked (const std::string &path, File_Kind expected, File_Read &out)
  {
    // A FIFO asked for is awaited: without a writer, a read would end at once.
    int const wait = expected == File_Kind::FIFO ? 0 : O_NONBLOCK;
    // O_NONBLOCK makes opening a FIFO return at once. O_NOCTTY keeps a terminal from becoming the
    // controlling one, and O_CLOEXEC keeps the descriptor from programs started later.
    int const fd = ::open (path.c_str (), O_RDONLY | wait | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      {
        out.error = errno;
        return 0;
      }
    struct stat st;
    // Looks at the open descriptor, not the path, so the file judged is the very file that will be
    // read.
    if (::fstat (fd, &st) != 0 || kind_of (st.st_mode) != expected)
      {
        // Replaced since it was looked at: the kind found now.
        out.kind = out.error == 0 && ::fstat (fd, &st) == 0 ? kind_of (st.st_mode) : out.kind;
        ::close (fd);
        return 0;
      }
    // Reads wait again: a FIFO's writer is awaited, to its end.
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns fd and closes it; on failure fd is still ours to close.
    FILE *f = ::fdopen (fd, "rb");
    if (!f)
      {
        out.error = errno;
        ::close (fd);
      }
    return f;
  }
#endif
}

const char *
kind_name (File_Kind kind)
{
  switch (kind)
    {
    case File_Kind::MISSING: return "missing";
    case File_Kind::REGULAR: return "a regular file";
    case File_Kind::DIRECTORY: return "a directory";
    case File_Kind::FIFO: return "a FIFO (named pipe)";
    case File_Kind::SOCKET: return "a socket";
    case File_Kind::DEVICE: return "a device";
    case File_Kind::OTHER: break;
    }
  return "not a regular file";
}

namespace
{
  // Borrowed, not owned: the object must live until read_staged() is given null or another one.
  Staged_Files *staged_view = 0;

  // The staged file of @a path, or null. The readers resolve the paths the
  // server opens in its directory; what stays relative is the tool's own.
  const Staged_Files::File *staged_file (const std::string &path)
  {
    if (!staged_view)
      return 0;
    return staged_view->lookup (path, current_directory ());
  }

  // Declared ahead because file_kind() uses it before its definition, which stands in the same
  // unnamed namespace further down.
  File_Kind kind_on_disk (const std::string &path, int &error);
}

bool
is_absolute_path (const std::string &path)
{
#if defined(_WIN32)
  // The separator is required: "C:x" is relative to the current directory of drive C, so it is not
  // absolute.
  if (path.size () >= 3 && std::isalpha (static_cast<unsigned char> (path[0])) && path[1] == ':'
      && (path[2] == '\\' || path[2] == '/'))
    return true;
  // Covers "\x" as well as network paths, which begin with two backslashes.
  if (!path.empty () && path[0] == '\\')
    return true;
#endif
  return !path.empty () && path[0] == '/';
}

std::string
resolved_in (const std::string &path, const std::string &directory)
{
  if (directory.empty () || is_absolute_path (path))
    return path;
  char const last = directory.back ();
  // Avoids a doubled separator: "/srv/a" and "/srv/a/" both give "/srv/a/x" for "x". A trailing
  // backslash counts only where it is the separator, as elsewhere it may be part of a name.
  bool const ends = last == '/' || (last == '\\' && zolm::path_separator == '\\');
  return directory + (ends ? "" : std::string (1, zolm::path_separator)) + path;
}

void
read_staged (Staged_Files *staged)
{
  staged_view = staged;
}

bool
is_staged (const std::string &path)
{
  return staged_file (path) != 0;
}

File_Kind
file_kind (const std::string &path, int &error)
{
  error = 0;
  // A candidate of "-" is reported as regular without a look at the disk, where it would be taken
  // for a file name.
  if (const Staged_Files::File *f = staged_file (path))
    return f->candidate == "-" ? File_Kind::REGULAR : kind_on_disk (f->candidate, error);
  return kind_on_disk (path, error);
}

namespace
{
File_Kind
kind_on_disk (const std::string &path, int &error)
{
  error = 0;
#if defined(_WIN32)
  struct _stat64 st;
  std::wstring const wide = ZolmWideText::from_utf8 (path.c_str ());
  if (wide.empty () || ::_wstat64 (wide.c_str (), &st) != 0)
    {
      // errno is meaningful only if the stat call ran; an empty wide path never reaches it and
      // gives EINVAL.
      error = wide.empty () ? EINVAL : errno;
      return File_Kind::MISSING;
    }
#else
  struct stat st;
  if (::stat (path.c_str (), &st) != 0)
    {
      error = errno;
      return File_Kind::MISSING;
    }
#endif
  return kind_of (st.st_mode);
}
}

File_Read
read_input (const std::string &path, size_t limit, bool streams)
{
  // Staged files are read by their own reader, and streams plays no part there.
  if (const Staged_Files::File *f = staged_file (path))
    return staged_view->read (*f, limit);
  return read_path (path, limit, streams);
}

File_Read
read_path (const std::string &path, size_t limit, bool streams)
{
  File_Read out;
  if (streams && path == "-")
    {
      // Standard input is reported as a FIFO whatever it is connected to. On Windows it is
      // switched to binary, since text mode would translate line ends.
      out.kind = File_Kind::FIFO;
#if defined(_WIN32)
      ::_setmode (::_fileno (stdin), _O_BINARY);
#endif
      read_bounded (stdin, limit, out);
      return out;
    }
  out.kind = kind_on_disk (path, out.error);
  if (out.kind == File_Kind::MISSING)
    return out;
  bool const stream = streams && out.kind == File_Kind::FIFO;
  // Returns with ok false and error 0, the combination that read_failure() words as "is a
  // directory, not a regular file: not opened".
  if (out.kind != File_Kind::REGULAR && !stream)
    return out;
#if defined(_WIN32)
  Owned_File f (ZOLM_OS::fopen (path.c_str (), "rb", "UTF-8"));
  if (!f)
    {
      out.error = errno;
      return out;
    }
#else
  // The expected kind is passed by value, so open_checked() can put a newly found kind into
  // out.kind and still compare with the old one.
  Owned_File f (open_checked (path, out.kind, out));
  if (!f)
    return out;
  struct stat st;
  // Spares reading a file already known to be too large. read_bounded() still enforces the limit,
  // for a FIFO has no size to go by and a file may grow meanwhile.
  if (out.kind == File_Kind::REGULAR && ::fstat (::fileno (f.get ()), &st) == 0
      && static_cast<unsigned long long> (st.st_size) > limit)
    {
      out.too_large = true;
      return out;
    }
#endif
  read_bounded (f.get (), limit, out);
  return out;
}

std::string
size_text (size_t bytes)
{
  // Whole mebibytes only: 4194304 gives "4 MiB", 1500 gives "1500 bytes".
  if (bytes % (1024 * 1024) == 0)
    return std::to_string (bytes / (1024 * 1024)) + " MiB";
  return std::to_string (bytes) + " bytes";
}

std::string
read_failure (const File_Read &read, size_t limit)
{
  if (read.too_large)
    return "is larger than " + size_text (limit) + ", more than such a file ever holds: not read";
  // Needs error to be 0, so a FIFO that failed to open is explained by its errno below, not by its
  // kind.
  if (read.kind != File_Kind::REGULAR && read.kind != File_Kind::MISSING && read.error == 0)
    return std::string ("is ") + kind_name (read.kind) + ", not a regular file: not opened";
  // EIO covers a failure that recorded no errno, where strerror(0) would speak of success.
  return std::strerror (read.error ? read.error : EIO);
}
}
