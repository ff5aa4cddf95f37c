#include "probe/Giop.h"

#include <cstring>

#include "ace/CDR_Stream.h"
#include "ace/Message_Block.h"

namespace tao_args
{

namespace giop
{
  namespace
  {
    const char magic[4] = { 'G', 'I', 'O', 'P' };
    const ACE_CDR::Octet LOCATE_REQUEST = 3, LOCATE_REPLY = 4, CLOSE_CONNECTION = 5,
                         MESSAGE_ERROR = 6;
    const ACE_CDR::ULong TAG_INTERNET_IOP = 0, TAG_ALTERNATE_IIOP_ADDRESS = 3,
                         TAG_SSL_SEC_TRANS = 20;
    // GIOP 1.1 and later: bit 0 byte order, bit 1 more fragments follow;
    // the others are reserved.
    const ACE_CDR::Octet byte_order_flag = 1, fragment_flag = 2;

    /// Bytes copied into a block aligned as CDR needs: alignment counts
    /// from the first byte, so every stream starts on a fresh block.
    class Aligned
    {
    public:
      Aligned (const char *data, size_t size) : block_ (size + ACE_CDR::MAX_ALIGNMENT)
      {
        ACE_CDR::mb_align (&block_);
        if (size > 0)
          std::memcpy (block_.wr_ptr (), data, size);
        block_.wr_ptr (size);
      }
      ACE_Message_Block *block () { return &block_; }

    private:
      ACE_Message_Block block_;
    };

    /// CDR reads that never trust a count: every length is checked
    /// against what is left before anything is taken or allocated.
    class Reader
    {
    public:
      Reader (const char *data, size_t size, int byte_order)
        : bytes_ (data, size), in_ (bytes_.block (), byte_order)
      {
      }

      ACE_InputCDR &cdr () { return in_; }
      size_t left () const { return in_.length (); }

      bool octet (ACE_CDR::Octet &x) { return in_.read_octet (x); }
      bool ushort (ACE_CDR::UShort &x) { return in_.read_ushort (x); }
      bool ulong (ACE_CDR::ULong &x) { return in_.read_ulong (x); }

      /// A sequence<octet>: its length, then as many bytes.
      bool octets (std::string &x)
      {
        ACE_CDR::ULong n = 0;
        if (!ulong (n) || n > left ())
          return false;
        x.assign (in_.rd_ptr (), n);
        return in_.skip_bytes (n);
      }

      /// A string: a length counting its NUL, then the text and the NUL.
      /// As ACE reads it: a length of 0 is the empty string, and the text
      /// ends at its first NUL, as the ORB's C strings do.
      bool string (std::string &x)
      {
        std::string raw;
        if (!octets (raw))
          return false;
        x = raw.substr (0, raw.find ('\0'));
        return true;
      }

      /// An encapsulation: a sequence<octet> whose first octet is its byte
      /// order; @a body is what follows it, @a order that byte order.
      bool encapsulation (std::string &body, int &order)
      {
        std::string raw;
        if (!octets (raw) || raw.empty () || static_cast<unsigned char> (raw[0]) > 1)
          return false;
        order = raw[0];
        body = raw;
        return true;
      }

    private:
      Aligned bytes_;
      ACE_InputCDR in_;
    };

    /// Reads an encapsulation's content: the byte order octet is the
    /// first of the data, so alignment counts from there.
    class Encapsulated : public Reader
    {
    public:
      Encapsulated (const std::string &whole, int order)
        : Reader (whole.data (), whole.size (), order)
      {
        ACE_CDR::Octet ignored;
        octet (ignored);
      }
    };

    bool read_address (const std::string &data, int order, Address &a)
    {
      Encapsulated in (data, order);
      ACE_CDR::UShort port = 0;
      if (!in.string (a.host) || !in.ushort (port))
        return false;
      a.port = port;
      return true;
    }

    /// An IIOP ProfileBody. False when it is malformed; @a usable false
    /// when it is of a version the ORB does not read.
    bool read_profile (const std::string &data, int order, Profile &p, bool &usable)
    {
      Encapsulated in (data, order);
      ACE_CDR::UShort port = 0;
      if (!in.octet (p.major) || !in.octet (p.minor))
        return false;
      usable = p.major == 1 && p.minor <= 2;
      if (!usable)
        return true;
      if (!in.string (p.address.host) || !in.ushort (port) || !in.octets (p.key))
        return false;
      p.address.port = port;
      if (p.minor == 0)
        return true;
      ACE_CDR::ULong count = 0;
      // A component takes eight bytes at least: a count beyond that is cut.
      if (!in.ulong (count) || count > in.left () / 8)
        return false;
      for (ACE_CDR::ULong i = 0; i < count; ++i)
        {
          ACE_CDR::ULong tag = 0;
          std::string component;
          int component_order = 0;
          if (!in.ulong (tag))
            return false;
          if (tag != TAG_ALTERNATE_IIOP_ADDRESS && tag != TAG_SSL_SEC_TRANS)
            {
              if (!in.octets (component))
                return false;
              continue;
            }
          if (!in.encapsulation (component, component_order))
            return false;
          if (tag == TAG_ALTERNATE_IIOP_ADDRESS)
            {
              Address a;
              if (!read_address (component, component_order, a))
                return false;
              p.alternates.push_back (a);
              continue;
            }
          Encapsulated ssl (component, component_order);
          ACE_CDR::UShort ssl_port = 0;
          if (!ssl.ushort (p.ssl_supports) || !ssl.ushort (p.ssl_requires)
              || !ssl.ushort (ssl_port))
            return false;
          p.ssl = true;
          p.ssl_port = ssl_port;
        }
      return true;
    }

    bool read_ior (Reader &in, Ior &ior, std::string &why)
    {
      ACE_CDR::ULong count = 0;
      if (!in.string (ior.type_id))
        {
          why = "its type id is cut or malformed";
          return false;
        }
      // A profile takes eight bytes at least.
      if (!in.ulong (count) || count > in.left () / 8)
        {
          why = "its list of profiles is cut";
          return false;
        }
      for (ACE_CDR::ULong i = 0; i < count; ++i)
        {
          ACE_CDR::ULong tag = 0;
          std::string data;
          int order = 0;
          if (!in.ulong (tag))
            {
              why = "profile " + std::to_string (i + 1) + " is cut";
              return false;
            }
          if (tag != TAG_INTERNET_IOP)
            {
              if (!in.octets (data))
                {
                  why = "profile " + std::to_string (i + 1) + " is cut";
                  return false;
                }
              ++ior.other_profiles;
              continue;
            }
          Profile p;
          bool usable = true;
          if (!in.encapsulation (data, order) || !read_profile (data, order, p, usable))
            {
              why = "its IIOP profile " + std::to_string (i + 1) + " is cut or malformed";
              return false;
            }
          if (usable)
            ior.profiles.push_back (p);
          else
            ++ior.unusable_profiles;
        }
      return true;
    }
  }

  std::string
  locate_request (ACE_CDR::ULong request_id, const std::string &key, ACE_CDR::Octet minor)
  {
    ACE_OutputCDR out;
    out.write_octet_array (reinterpret_cast<const ACE_CDR::Octet *> (magic), 4);
    out.write_octet (1);
    out.write_octet (minor);
    // GIOP 1.0's byte order boolean is bit 0 of the later flags.
    out.write_octet (static_cast<ACE_CDR::Octet> (out.byte_order ()));
    out.write_octet (LOCATE_REQUEST);
    char *size_at = out.write_long_placeholder ();
    out.write_ulong (request_id);
    if (minor >= 2)
      {
        out.write_short (0); // TargetAddress: KeyAddr
        // The alignment before the key's length, written: ACE leaves
        // padding uninitialised, and it would go to the peer.
        out.write_octet (0);
        out.write_octet (0);
      }
    out.write_ulong (static_cast<ACE_CDR::ULong> (key.size ()));
    out.write_octet_array (reinterpret_cast<const ACE_CDR::Octet *> (key.data ()),
                           static_cast<ACE_CDR::ULong> (key.size ()));
    out.replace (static_cast<ACE_CDR::ULong> (out.total_length () - header_size), size_at);
    std::string bytes;
    for (const ACE_Message_Block *b = out.begin (); b != 0; b = b->cont ())
      bytes.append (b->rd_ptr (), b->length ());
    return bytes;
  }

  bool
  read_header (const char *data, size_t size, Header &h)
  {
    if (size < header_size || std::memcmp (data, magic, 4) != 0)
      return false;
    h.major = static_cast<ACE_CDR::Octet> (data[4]);
    h.minor = static_cast<ACE_CDR::Octet> (data[5]);
    h.flags = static_cast<ACE_CDR::Octet> (data[6]);
    h.type = static_cast<ACE_CDR::Octet> (data[7]);
    Reader in (data + 8, 4, h.flags & byte_order_flag);
    in.ulong (h.size);
    return true;
  }

  bool
  read_ior (const char *data, size_t size, int byte_order, Ior &ior, std::string &why)
  {
    Reader in (data, size, byte_order);
    Ior read;
    if (!read_ior (in, read, why))
      return false;
    ior = read;
    return true;
  }

  Reply
  read_locate_reply (const std::string &bytes, ACE_CDR::ULong request_id, ACE_CDR::Octet minor)
  {
    Reply r;
    auto malformed = [&r] (const std::string &why) {
      r.kind = Reply::MALFORMED;
      r.why = why;
      return r;
    };
    if (bytes.size () < 4 || std::memcmp (bytes.data (), magic, 4) != 0)
      {
        r.kind = Reply::NOT_GIOP;
        return r;
      }
    if (!read_header (bytes.data (), bytes.size (), r.header))
      return malformed ("its GIOP header is cut");
    Header const &h = r.header;
    std::string const version = std::to_string (h.major) + "." + std::to_string (h.minor);
    if (h.major != 1 || h.minor > 2)
      return malformed ("it speaks GIOP " + version + ", which the ORB does not");
    if (h.type == MESSAGE_ERROR)
      {
        r.kind = Reply::MESSAGE_ERROR;
        return r;
      }
    if (h.type == CLOSE_CONNECTION)
      {
        r.kind = Reply::CLOSE_CONNECTION;
        return r;
      }
    if (h.minor != minor)
      return malformed ("it answered the GIOP 1." + std::to_string (minor) + " request in GIOP "
                        + version);
    if (h.type != LOCATE_REPLY)
      return malformed ("it answered with GIOP message type " + std::to_string (h.type)
                        + " instead of a LocateReply");
    // GIOP 1.0 has a byte order boolean where later versions have flags.
    if (minor == 0 ? h.flags > 1 : (h.flags & ~(byte_order_flag | fragment_flag)) != 0)
      return malformed ("its GIOP header has unknown flags set");
    if (h.flags & fragment_flag && minor > 0)
      return malformed ("it sent its LocateReply in fragments, which a LocateReply is never "
                        "sent in");
    if (h.size > largest_reply)
      return malformed ("it declares a LocateReply of " + std::to_string (h.size)
                        + " bytes, more than a Naming Service sends");
    if (bytes.size () < header_size + h.size)
      return malformed ("its LocateReply is cut: " + std::to_string (bytes.size () - header_size)
                        + " of the " + std::to_string (h.size) + " bytes it declares");
    // The body, aligned from the start of the message as GIOP counts it.
    Reader in (bytes.data (), header_size + h.size, h.flags & byte_order_flag);
    in.cdr ().skip_bytes (header_size);
    ACE_CDR::ULong id = 0;
    if (!in.ulong (id) || !in.ulong (r.status))
      return malformed ("its LocateReply is too short");
    if (id != request_id)
      return malformed ("it answered request " + std::to_string (id) + " instead of "
                        + std::to_string (request_id));
    // What follows the status is not aligned to 8 in GIOP 1.2 by TAO,
    // which both writes and reads it right after the status.
    switch (r.status)
      {
      case UNKNOWN_OBJECT:
      case OBJECT_HERE:
        break;
      case OBJECT_FORWARD:
      case OBJECT_FORWARD_PERM:
        {
          std::string why;
          if (!read_ior (in, r.forward, why))
            return malformed ("the reference it forwards to is unreadable: " + why);
          break;
        }
      case LOC_SYSTEM_EXCEPTION:
        if (!in.string (r.exception_id) || !in.ulong (r.exception_minor)
            || !in.ulong (r.completed))
          return malformed ("the system exception it reports is cut or malformed");
        break;
      case LOC_NEEDS_ADDRESSING_MODE:
        {
          ACE_CDR::UShort mode = 0;
          if (!in.ushort (mode))
            return malformed ("the addressing mode it asks for is cut");
          break;
        }
      default:
        return malformed ("it answered with the unknown locate status "
                          + std::to_string (r.status));
      }
    r.kind = Reply::LOCATE_REPLY;
    return r;
  }
}
}
