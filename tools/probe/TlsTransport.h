// A probe's GIOP exchange inside TLS, as a client ORB of the deployment
// runs it: ACE's TLS context with the credentials of the SSLIOP factory
// line, the handshake bounded by the probe's one deadline, and what the
// handshake showed of the peer.
#ifndef ZOLM_TLS_TRANSPORT_H
#define ZOLM_TLS_TRANSPORT_H

#include <memory>
#include <string>
#include <vector>

#include "ace/INET_Addr.h"
#include "ace/Time_Value.h"

#include "model/ServiceConfig.h"
#include "probe/Transport.h"

namespace tao_args
{

/// Whether this build can open TLS connections (ACE's TLS layer linked).
bool tls_available ();

/// What the handshake showed, for the probe's lines. Peer text (subject,
/// issuer) is escaped already.
struct TlsHandshake
{
  bool tcp_connected = false; ///< the port accepted the connection
  bool completed = false;     ///< the handshake finished
  bool timed_out = false;     ///< the deadline passed during it
  bool peer_closed = false;   ///< the peer closed without a TLS answer
  std::string failure;        ///< OpenSSL's reason when it failed, in words
  std::vector<int> reasons;   ///< its reason codes (SSL_R_*), which the probe judges by
  std::string version;        ///< "TLSv1.3"
  std::string cipher;
  std::string subject, issuer; ///< of the server's certificate
  std::string not_after;       ///< "2027-01-01 00:00:00 UTC"
  bool expired = false;
  bool verified = false;        ///< the chain verified against the CAs given
  std::string verify_problem;   ///< OpenSSL's words when it did not
  bool ca_given = false;        ///< -SSLCAfile or -SSLCApath was in the configuration
};

/// A TLS connection with the deployment's credentials.
class TlsTransport : public Transport
{
public:
  /// Builds the TLS context from @a options as TAO's factory does:
  /// certificate, key, CA file and path, cipher list, verification mode.
  /// On failure ready () is false and @a why says which option and why.
  TlsTransport (const SsliopOptions &options, std::string &why);
  ~TlsTransport () override;
  TlsTransport (const TlsTransport &) = delete;
  TlsTransport &operator= (const TlsTransport &) = delete;

  bool ready () const;

  /// Connects to @a peer and runs the handshake, all before @a deadline.
  /// Returns whether the connection can carry GIOP now.
  bool connect (const ACE_INET_Addr &peer, const ACE_Time_Value &deadline,
                TlsHandshake &report);

  bool send (const char *data, size_t size, const ACE_Time_Value &deadline,
             std::string &why) override;
  long receive (char *data, size_t size, const ACE_Time_Value &deadline,
                std::string &why) override;
  std::string fix () const override;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}

#endif
