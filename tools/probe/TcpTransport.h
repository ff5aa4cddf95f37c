// The plain TCP stream a probe's GIOP exchange runs over.
#ifndef ZOLM_TCP_TRANSPORT_H
#define ZOLM_TCP_TRANSPORT_H

#include "ace/INET_Addr.h"
#include "ace/SOCK_Stream.h"

#include "probe/Transport.h"

namespace tao_args
{

/// Time left until @a deadline (an absolute time); zero once it passed.
ACE_Time_Value time_left (const ACE_Time_Value &deadline);

class TcpTransport : public Transport
{
public:
  TcpTransport () = default;
  ~TcpTransport () override;
  TcpTransport (const TcpTransport &) = delete;
  TcpTransport &operator= (const TcpTransport &) = delete;

  /// Connects to @a peer before @a deadline: 0, or the errno of the
  /// failure (ETIME when the deadline passed).
  int connect (const ACE_INET_Addr &peer, const ACE_Time_Value &deadline);

  bool send (const char *data, size_t size, const ACE_Time_Value &deadline,
             std::string &why) override;
  long receive (char *data, size_t size, const ACE_Time_Value &deadline,
                std::string &why) override;

private:
  ACE_SOCK_Stream stream_;
};

}

#endif
