// The byte stream a probe's GIOP exchange runs over: plain TCP, or TLS.
#ifndef ZOLM_TRANSPORT_H
#define ZOLM_TRANSPORT_H

#include <cstddef>
#include <string>

#include "ace/Time_Value.h"

namespace tao_args
{

/// A connected stream. Every call is bounded by @a deadline, an absolute
/// time (ACE_OS::gettimeofday ()), the one deadline of the whole probe.
class Transport
{
public:
  virtual ~Transport () = default;

  /// Sends all @a size bytes; false when the peer closed, an error
  /// happened or the deadline passed, with @a why saying which.
  virtual bool send (const char *data, size_t size, const ACE_Time_Value &deadline,
                     std::string &why) = 0;

  /// Receives up to @a size bytes: their count (above 0), 0 when the peer
  /// closed, -1 on an error or when the deadline passed (@a why says which).
  virtual long receive (char *data, size_t size, const ACE_Time_Value &deadline,
                        std::string &why) = 0;

  /// What to do about the last failure of send () or receive (), or empty.
  virtual std::string fix () const { return std::string (); }
};

}

#endif
