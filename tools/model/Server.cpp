/*
 * Answers for the server process, not the tool, how its paths resolve and what messages call its
 * user.
 */
#include "model/Server.h"

#include "text/PrintableText.h"

#include "host/InputFile.h"

namespace tao_args
{

std::string
Server::opened (const std::string &path) const
{
  // An empty path stays empty instead of being resolved against the directory.
  return path.empty () ? path : resolved_in (path, directory);
}

bool
Server::unknown_directory_for (const std::string &path) const
{
  return directory.empty () && !path.empty () && !is_absolute_path (path);
}
std::string
Server::user_words () const
{
  return user.is_tool_user () ? std::string ("this user")
                              : "the server's user " + printable (user.name ());
}

}
