// One GIOP request and its reply over a Transport, bounded by one
// deadline for sending and for the whole reply.
#ifndef ZOLM_EXCHANGE_H
#define ZOLM_EXCHANGE_H

#include <string>

#include "ace/Time_Value.h"

#include "probe/Transport.h"

namespace tao_args
{

struct Exchanged
{
  enum Ending
  {
    ANSWERED,  ///< received holds a whole GIOP message, or enough to judge it
    NOT_SENT,  ///< the request could not be sent; why says why
    CLOSED,    ///< the peer closed (or reset) before its answer was complete
    TIMED_OUT, ///< the deadline passed before the answer was complete
    FAILED     ///< receiving failed otherwise; why says why
  } ending = FAILED;
  std::string received; ///< every byte the peer sent, at most one message
  std::string why;
};

/// Sends @a request and reads one reply: its header, then as many bytes
/// as it declares (none when it declares more than a LocateReply holds, or
/// is no GIOP header), all before @a deadline.
Exchanged exchange (Transport &transport, const std::string &request,
                    const ACE_Time_Value &deadline);

}

#endif
