// The server process a deployment is for: its working directory, from
// which its ORB opens relative paths, and its user.
#ifndef ZOLM_SERVER_H
#define ZOLM_SERVER_H

#include <string>

#include "host/ServerUser.h"

namespace tao_args
{

struct Server
{
  /// The server's working directory (-C); empty: not given, the tool's
  /// own stands for it.
  std::string directory;
  /// The user the server runs as (ZOLM_SERVER_USER); by default the user
  /// running the tool. File access and privileged ports are judged as it.
  Server_User user = Server_User::look_up ("");

  /// "this user", or "the server's user NAME" when the tool runs as another.
  std::string user_words () const;

  /// @a path as the server's ORB opens it: a relative one below the
  /// server's directory, when it is given.
  std::string opened (const std::string &path) const;

  /// True when a relative @a path cannot be judged from here: the
  /// server's directory is not given.
  bool unknown_directory_for (const std::string &path) const;
};

}

#endif
