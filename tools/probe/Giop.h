// GIOP as the probes speak it: a LocateRequest built, a LocateReply and
// the object reference it forwards to read, all on bytes, with no I/O.
// Everything here is read from a peer: nothing is trusted, nothing is
// printed; strings are kept as the peer sent them, to be escaped by the
// reader that shows them.
#ifndef ZOLM_GIOP_H
#define ZOLM_GIOP_H

#include <cstddef>
#include <string>
#include <vector>

#include "ace/CDR_Base.h"

namespace tao_args
{

namespace giop
{
  const size_t header_size = 12;

  /// A LocateReply of a Naming Service is a few hundred bytes; a peer
  /// declaring more than this is not one, and is not read further.
  const ACE_CDR::ULong largest_reply = 65536;

  /// Type ids a Naming Service's root context has.
  const char naming_context_id[] = "IDL:omg.org/CosNaming/NamingContext:1.0";
  const char naming_context_ext_id[] = "IDL:omg.org/CosNaming/NamingContextExt:1.0";

  enum LocateStatus : ACE_CDR::ULong
  {
    UNKNOWN_OBJECT = 0,
    OBJECT_HERE = 1,
    OBJECT_FORWARD = 2,
    OBJECT_FORWARD_PERM = 3,
    LOC_SYSTEM_EXCEPTION = 4,
    LOC_NEEDS_ADDRESSING_MODE = 5
  };

  /// Security association options of TAG_SSL_SEC_TRANS.
  const ACE_CDR::UShort no_protection = 1;

  /// A GIOP 1.@a minor LocateRequest (header and body) for the object key
  /// @a key, in this host's byte order. @a minor is 0, 1 or 2.
  std::string locate_request (ACE_CDR::ULong request_id, const std::string &key,
                              ACE_CDR::Octet minor);

  /// What a GIOP header declares.
  struct Header
  {
    ACE_CDR::Octet major = 0, minor = 0, flags = 0, type = 0;
    ACE_CDR::ULong size = 0; ///< of the body, in the byte order of flags
  };

  /// Reads the first header_size bytes of @a data. False when they do not
  /// begin with "GIOP".
  bool read_header (const char *data, size_t size, Header &header);

  /// One address of an IIOP profile.
  struct Address
  {
    std::string host; ///< as the peer wrote it
    unsigned port = 0;
  };

  /// An IIOP profile: where the ORB calls the object, and with which key.
  struct Profile
  {
    ACE_CDR::Octet major = 1, minor = 0;
    Address address;
    std::vector<Address> alternates; ///< TAG_ALTERNATE_IIOP_ADDRESS, in order
    std::string key;
    bool ssl = false;                ///< a TAG_SSL_SEC_TRANS component
    ACE_CDR::UShort ssl_supports = 0, ssl_requires = 0;
    unsigned ssl_port = 0;
  };

  /// An object reference as the ORB reads it.
  struct Ior
  {
    std::string type_id;
    std::vector<Profile> profiles; ///< the IIOP ones the ORB can use, in order
    size_t other_profiles = 0;     ///< profiles of other protocols, skipped
    size_t unusable_profiles = 0;  ///< IIOP profiles of a version the ORB does not speak
    bool nil () const { return type_id.empty () && profiles.empty () && other_profiles == 0; }
  };

  /// Reads a CDR-encoded IOR from @a data (@a size bytes, CDR alignment
  /// counted from @a data, in the byte order @a swap_order names: 0 big,
  /// 1 little endian). False, with @a why in words, when it is cut or
  /// malformed.
  bool read_ior (const char *data, size_t size, int byte_order, Ior &ior, std::string &why);

  /// What a peer answered to a LocateRequest.
  struct Reply
  {
    enum Kind
    {
      LOCATE_REPLY,     ///< exactly the LocateReply to the request; status and what goes with it
      NOT_GIOP,         ///< the bytes do not begin with "GIOP"
      MESSAGE_ERROR,    ///< the peer rejected the request
      CLOSE_CONNECTION, ///< the peer closes without answering
      MALFORMED         ///< GIOP, but not the LocateReply to this request: why says how
    } kind = MALFORMED;
    std::string why;
    Header header;
    ACE_CDR::ULong status = 0;
    Ior forward;                    ///< OBJECT_FORWARD, OBJECT_FORWARD_PERM
    std::string exception_id;       ///< LOC_SYSTEM_EXCEPTION, as the peer sent it
    ACE_CDR::ULong exception_minor = 0, completed = 0;
  };

  /// Judges @a bytes, all that was received for the request with
  /// @a request_id sent as GIOP 1.@a minor: its header and a body of at
  /// most largest_reply bytes. Anything but a complete, well-formed
  /// LocateReply of that version and id is not LOCATE_REPLY.
  Reply read_locate_reply (const std::string &bytes, ACE_CDR::ULong request_id,
                           ACE_CDR::Octet minor);
}

}

#endif
