// The server's working directory (-C DIR): the tool works there, so that
// the relative paths the server's ORB opens (certificates, keys, CA
// files, service configurations) are found as the server finds them.
#ifndef ZOLM_SERVER_DIRECTORY_H
#define ZOLM_SERVER_DIRECTORY_H

#include <string>

namespace tao_args
{

/// Makes @a dir (UTF-8) the working directory; false with @a why (errno's
/// words) and @a error (errno) when it cannot.
bool enter_server_directory (const std::string &dir, std::string &why, int &error);

/// The directory entered, or empty: the tool's own working directory
/// stands for the server's.
const std::string &server_directory ();

}

#endif
