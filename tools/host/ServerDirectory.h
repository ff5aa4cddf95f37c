// The server's working directory (-C DIR): the library, called in this
// process, opens its relative paths from there, as it does in the server.
#ifndef ZOLM_SERVER_DIRECTORY_H
#define ZOLM_SERVER_DIRECTORY_H

#include <string>

namespace tao_args
{

/// The working directory (UTF-8), or empty when it cannot be had.
std::string current_directory ();

/// True when @a dir (UTF-8) can be made the working directory; else false
/// with @a why (errno's words) and @a error (errno).
bool can_enter_directory (const std::string &dir, std::string &why, int &error);

/// Works in a directory while it lives, and in the one before after.
class In_Directory
{
public:
  /// Enters @a dir; an empty @a dir stays where the tool is.
  explicit In_Directory (const std::string &dir);
  ~In_Directory ();
  In_Directory (const In_Directory &) = delete;
  In_Directory &operator= (const In_Directory &) = delete;

  bool entered () const { return entered_; }

private:
  std::string before_;
  bool entered_ = false;
};

}

#endif
