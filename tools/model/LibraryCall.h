// The one call the tool makes: the library's own option line, computed in
// process from the settings file and the environment, with where each
// piece of it came from.
#ifndef ZOLM_LIBRARY_CALL_H
#define ZOLM_LIBRARY_CALL_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/ServerEnvironment.h"
#include "OptionLine.h"

namespace tao_args
{

/// A server's call, as the command line gives it.
struct LibraryCall
{
  const char *cfg_file = 0;         // null: the library's default
  /// The settings file's bytes, read once by the tool: the library loads
  /// these, not the file again (a pipe gives its bytes only once).
  const std::string *settings_bytes = 0;
  std::optional<int> port;          // -p
  std::optional<int> ssl_port;      // --ssl-port: the secure entry
  std::string svc_conf;             // -s
  std::vector<std::string> args;    // the server's own arguments
  /// The environment the model read; null: this process's, read here.
  const ServerEnvironment *environment = 0;
};

/// What the library gives for the call.
struct LibraryResult
{
  bool loaded = false;              // the settings file loads as the library loads it
  bool made = false;                // false: the library's null result
  /// The service configuration the secure entry would open to decide half
  /// security, when it is a FIFO or a device: the library is not called,
  /// as it would wait on it (the server does, at its start).
  std::string waits_on;
  std::vector<std::string> vector;
  std::string line;                 // the option line, as the echo prints it
  size_t caller_count = 0;          // leading elements that are the caller's
  zolm::Command command{ true };    // the text split into the vector, with its pieces
  /// Where each element of the vector stands in command.text.
  std::vector<std::pair<size_t, size_t>> spans;

  /// The pieces that make element @a i, in order.
  std::vector<zolm::Piece> pieces_of (size_t i) const;
};

/// Builds the vector as the library's entry named by @a call does, in this
/// process. With ZOLM_TAO_DEBUG_QELD=1 the echo goes to standard error:
/// standard output is the tool's.
LibraryResult call_library (const LibraryCall &call);

}

#endif
