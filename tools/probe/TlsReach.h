// The TLS connection a probe makes where the server's ORB would speak
// SSLIOP: with the SSLIOP factory's credentials, the handshake bounded by
// the probe's deadline.
#ifndef ZOLM_TLS_REACH_H
#define ZOLM_TLS_REACH_H

#include <memory>
#include <string>

#include "ace/INET_Addr.h"
#include "ace/Time_Value.h"

#include "model/ServiceConfig.h"
#include "probe/Transport.h"

namespace tao_args
{

struct TlsReach
{
  bool judged = true;     ///< false: this build cannot tell (text says why)
  bool connected = false; ///< the TCP connection was made (else the ORB tries the next address)
  std::unique_ptr<Transport> transport; ///< the stream for GIOP, when the handshake completed
  Code result{};          ///< the finding's code when there is no transport
  std::string text;       ///< what the handshake showed, or why it failed (peer text escaped)
  std::string fix;        ///< what to do about the failure, or empty
};

/// Connects to @a peer and runs the TLS handshake as the ORB configured
/// with @a options would, all before @a deadline.
TlsReach reach_tls (const SsliopOptions &options, const ACE_INET_Addr &peer,
                    const ACE_Time_Value &deadline);

}

#endif
