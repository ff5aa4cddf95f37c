// zolm-tao-args --probe against real sockets on loopback: a GIOP peer
// written here answers the Naming Service probe, and ports held here stand
// for another process's.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "ace/CDR_Stream.h"
#include "ace/INET_Addr.h"
#include "ace/Message_Block.h"
#include "ace/SOCK_Acceptor.h"
#include "ace/SOCK_Stream.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <unistd.h>
#endif

#include "host/LocalAddresses.h"
#include "text/JsonText.h"
#include "ToolRun.h"

using namespace tao_args;

using namespace zolm_test;

namespace
{
  // GIOP message types and LocateReply statuses.
  const ACE_CDR::Octet LOCATE_REQUEST = 3, LOCATE_REPLY = 4, MESSAGE_ERROR = 6;
  // The enumerators take their values from their order, 0 for UNKNOWN_OBJECT up to 5 for
  // LOC_NEEDS_ADDRESSING_MODE, and locate_reply () writes them to the wire as they are. Reordering
  // them or inserting one would change what the peer tells the tool. The underlying type is the
  // CDR unsigned long that write_ulong () takes.
  enum LocateStatus : ACE_CDR::ULong
  {
    UNKNOWN_OBJECT,
    OBJECT_HERE,
    OBJECT_FORWARD,
    OBJECT_FORWARD_PERM,
    LOC_SYSTEM_EXCEPTION,
    LOC_NEEDS_ADDRESSING_MODE
  };

  /// A socket listening on a loopback address at a port the system picked,
  /// closed at the end of the scope.
  class HeldPort
  {
  public:
    // Port 0 lets the system choose a free port, so tests running side by side do not compete for
    // a fixed number. The socket is listening when the constructor returns; on failure it throws,
    // so an object that exists holds a port.
    explicit HeldPort (const char *address = "127.0.0.1")
    {
      // Checked: an address ACE cannot read would leave every address.
      ACE_INET_Addr where;
      // The address is parsed first, and a failure there skips open (). Passing where.get_type ()
      // gives the socket the family of the parsed address, which is what makes "::1" open an IPv6
      // socket. The 0 before it leaves address reuse off.
      if (where.set (static_cast<u_short> (0), address) != 0
          || acceptor_.open (where, 0, where.get_type ()) != 0)
        throw std::runtime_error (std::string ("cannot listen on ") + address);
      // The address asked for still says port 0; the number the system chose has to be read back
      // from the open socket.
      ACE_INET_Addr bound;
      acceptor_.get_local_addr (bound);
      port_ = bound.get_port_number ();
    }
    // ACE's socket wrappers do not close their handle when they are destroyed, so without this
    // call the port would stay held until the test process ends.
    ~HeldPort () { acceptor_.close (); }
    // A copy would share the handle, and the first of the two to be destroyed would close the port
    // under the other.
    HeldPort (const HeldPort &) = delete;
    HeldPort &operator= (const HeldPort &) = delete;

    unsigned port () const { return port_; }

  protected:
    // Open to derived classes because Peer accepts its connections on this same socket.
    ACE_SOCK_Acceptor acceptor_;
    unsigned port_ = 0;
  };

  /// Whether this host can listen on ::1 (build containers may have no IPv6).
  bool has_ipv6_loopback ()
  {
    // HeldPort reports failure by throwing, so the test for IPv6 is simply whether one can be
    // built on ::1.
    try
      {
        // Lives until the return leaves the block, so the port taken for the test is released
        // again before the caller goes on.
        HeldPort ipv6 ("::1");
        return true;
      }
    catch (const std::runtime_error &)
      {
        return false;
      }
  }

  /// A port nothing listens on: taken from the system, then released.
  unsigned closed_port ()
  {
    // The number is read while the temporary still listens; the temporary dies at the end of the
    // return expression, which releases the port. A connection to it is then refused at once, as
    // the refused-connection tests expect.
    return HeldPort ().port ();
  }

  /// How the peer treats each connection.
  enum class Behaviour
  {
    // These enumerators are scoped, so LOCATE_REPLY and MESSAGE_ERROR without a qualifier still
    // mean the GIOP message type octets 4 and 6 declared above, and Behaviour::LOCATE_REPLY means
    // the way the peer acts.
    LOCATE_REPLY,  // reads a LocateRequest and answers with a LocateReply
    MESSAGE_ERROR, // reads it and answers with a MessageError
    SILENT,        // reads it and never answers
    NOT_GIOP,      // answers as a web server would
    HANG_UP,       // closes at once
    SCRIPTED       // reads it and sends what its script makes of it
  };

  /// What the peer read of the request.
  struct Request
  {
    ACE_CDR::Octet major = 0, minor = 0, flags = 0, type = 0;
    ACE_CDR::ULong id = 0;
    // The value -1 means that no disposition was read, which is the case for a request below GIOP
    // 1.2. It cannot be mistaken for KeyAddr, which is 0 and is what the tests look for.
    ACE_CDR::Short disposition = -1;
    std::string key;
  };

  // Flattens an output stream into one string, so that a test can alter single bytes of a finished
  // message or cut it before it is sent.
  std::string bytes_of (const ACE_OutputCDR &out)
  {
    std::string bytes;
    // An output stream may have grown over several chained blocks; taking the first alone would
    // cut a long message. The walk follows cont () to the end of the chain.
    for (const ACE_Message_Block *b = out.begin (); b != 0; b = b->cont ())
      bytes.append (b->rd_ptr (), b->length ());
    return bytes;
  }

  /// One IIOP profile of a reference, as a Naming Service writes it.
  struct ProfileSpec
  {
    // The defaults describe a plain IIOP 1.2 profile on loopback. Port 0 is a placeholder: a test
    // that wants the reference to lead somewhere sets it, as at_port () does.
    std::string host = "127.0.0.1";
    unsigned port = 0;
    // The key by which the tests tell the second request from the first: the reference is asked
    // for by this key, the Naming Service itself by "NameService".
    std::string key = "root-context";
    ACE_CDR::Octet minor = 2;
    // Further host and port pairs for the same object. They are written as tagged components, so
    // they have no effect in a profile whose minor version is 0.
    std::vector<std::pair<std::string, unsigned>> alternates;
    // Adds the SSL component to the profile. Unless it is set, ssl_supports and ssl_port are not
    // written at all.
    bool ssl = false;
    ACE_CDR::UShort ssl_supports = 0, ssl_port = 0;
  };

  /// An encapsulation of what @a write puts in it, in this host's order.
  template <class Write> std::string encapsulation (Write write)
  {
    // A stream of its own, because CDR alignment inside an encapsulation counts from its first
    // byte and not from the start of the message around it. Writing straight into the outer stream
    // would pad the fields differently.
    ACE_OutputCDR out;
    // An encapsulation starts with its byte order flag, and the reader needs it before it can
    // decode any number that follows. It occupies offset 0, which the padding of later fields
    // takes into account.
    out.write_octet (static_cast<ACE_CDR::Octet> (out.byte_order ()));
    write (out);
    return bytes_of (out);
  }

  // Writes a CDR octet sequence: the length as an unsigned long, then the bytes unchanged. Keys
  // and encapsulations both travel in this form, and the stream pads before the length where that
  // is needed.
  void write_octets (ACE_OutputCDR &out, const std::string &data)
  {
    out.write_ulong (static_cast<ACE_CDR::ULong> (data.size ()));
    out.write_octet_array (reinterpret_cast<const ACE_CDR::Octet *> (data.data ()),
                           static_cast<ACE_CDR::ULong> (data.size ()));
  }

  /// A CDR IOR of @a type_id with @a profiles, as TAO writes one.
  void write_ior (ACE_OutputCDR &out, const std::string &type_id,
                  const std::vector<ProfileSpec> &profiles)
  {
    // A CDR string carries its terminating NUL and counts it in its length, so an empty type id is
    // written as length 1 and one zero byte. An empty type id followed by no profiles is the nil
    // reference that one of the forward cases sends.
    out.write_string (type_id);
    // The count has to match the number of profiles the loop writes, since a reader has no other
    // way to find the end of the list.
    out.write_ulong (static_cast<ACE_CDR::ULong> (profiles.size ()));
    for (auto const &p : profiles)
      {
        out.write_ulong (0); // TAG_INTERNET_IOP
        // The profile body is built apart and then written as an octet sequence, so a reader can
        // step over a profile it does not know by its length alone.
        write_octets (out, encapsulation ([&p] (ACE_OutputCDR &body) {
          body.write_octet (1);
          // Together with the 1 before it this is the IIOP version of the profile, for example 1.2
          // by default and 1.0 when a test sets minor to 0.
          body.write_octet (p.minor);
          body.write_string (p.host);
          body.write_ushort (static_cast<ACE_CDR::UShort> (p.port));
          write_octets (body, p.key);
          // An IIOP 1.0 profile ends after the object key. Tagged components came with 1.1, so
          // writing even a count of zero here would leave bytes that do not belong to the profile.
          if (p.minor == 0)
            return;
          // The number of components that follow: one for each alternate address, and one more for
          // SSL since true adds 1. One alternate with ssl set gives 2. It must agree with the two
          // blocks below.
          body.write_ulong (static_cast<ACE_CDR::ULong> (p.alternates.size () + p.ssl));
          for (auto const &a : p.alternates)
            {
              body.write_ulong (3); // TAG_ALTERNATE_IIOP_ADDRESS
              // The component holds an encapsulation of its own within that of the profile, so the
              // alignment of the host string and the port starts again from zero.
              write_octets (body, encapsulation ([&a] (ACE_OutputCDR &c) {
                c.write_string (a.first);
                c.write_ushort (static_cast<ACE_CDR::UShort> (a.second));
              }));
            }
          if (p.ssl)
            {
              body.write_ulong (20); // TAG_SSL_SEC_TRANS
              // The order is fixed by the component: what the target supports, what it requires,
              // then the SSL port. Tests vary the first and the last; what is required stays the
              // same in all of them.
              write_octets (body, encapsulation ([&p] (ACE_OutputCDR &c) {
                c.write_ushort (p.ssl_supports);
                c.write_ushort (0x86);
                c.write_ushort (p.ssl_port);
              }));
            }
        }));
      }
  }

  // The type id a forward carries unless a test names another. The probe judges by it whether the
  // reference leads to a Naming Service at all, as the case with a printer's type id shows.
  const char naming_context[] = "IDL:omg.org/CosNaming/NamingContextExt:1.0";

  /// A GIOP message of @a type answering @a r, its body written by
  /// @a body: as TAO writes a LocateReply, the body follows the status
  /// unaligned.
  template <class Body>
  std::string message (const Request &r, ACE_CDR::Octet type, Body body)
  {
    // The header takes 12 bytes: the magic in 0 to 3, the version in 4 and 5, the flags in 6, the
    // type in 7 and the size in 8 to 11. Tests that damage a message rely on these offsets.
    ACE_OutputCDR out;
    out.write_octet_array (reinterpret_cast<const ACE_CDR::Octet *> ("GIOP"), 4);
    out.write_octet (1);
    // Answers in the minor version the request came in, so a request in GIOP 1.0 gets a reply in
    // 1.0. The case that changes byte 5 afterwards shows what the probe makes of a mismatch.
    out.write_octet (r.minor);
    // The flags octet holds the byte order in its lowest bit and nothing else here, so the message
    // does not claim that fragments follow.
    out.write_octet (static_cast<ACE_CDR::Octet> (out.byte_order ()));
    out.write_octet (type);
    // The size stands before the body but is known only once the body is written, so four bytes
    // are kept free here and filled in through the returned pointer.
    char *size_at = out.write_long_placeholder ();
    // Must run between the placeholder and the replacement, because the length taken below is what
    // the body has added by then.
    body (out);
    // GIOP counts the body without its 12-byte header. A bare LocateReply holds an id and a
    // status, 8 bytes, so the stream is 20 bytes long and the size written is 8. A MessageError
    // has no body and gets 0.
    out.replace (static_cast<ACE_CDR::ULong> (out.total_length () - 12), size_at);
    return bytes_of (out);
  }

  /// The LocateReply to @a r with @a status, then what @a more writes.
  template <class More>
  std::string locate_reply (const Request &r, LocateStatus status, More more)
  {
    // Capturing by reference works because message () calls the body before it returns; nothing
    // keeps the lambda.
    return message (r, LOCATE_REPLY, [&] (ACE_OutputCDR &out) {
      // The reply names the request it belongs to. A test that wants a stray reply passes a copy
      // of the request with another id.
      out.write_ulong (r.id);
      out.write_ulong (status);
      more (out);
    });
  }

  // For a status with nothing behind it, such as OBJECT_HERE or UNKNOWN_OBJECT. Used with
  // OBJECT_FORWARD it makes a reply that promises a reference and carries none.
  std::string locate_reply (const Request &r, LocateStatus status)
  {
    return locate_reply (r, status, [] (ACE_OutputCDR &) {});
  }

  /// An OBJECT_FORWARD to a reference of @a type_id with @a profiles.
  std::string forward (const Request &r, const std::vector<ProfileSpec> &profiles,
                       const std::string &type_id = naming_context,
                       LocateStatus status = OBJECT_FORWARD)
  {
    // The reference goes directly after the status. With an empty profile list it is still a
    // well-formed reply, and the type id then decides whether the reference is nil or just of no
    // use.
    return locate_reply (r, status,
                         [&] (ACE_OutputCDR &out) { write_ior (out, type_id, profiles); });
  }

  /// What a scripted peer sends for a request: its bytes, and the pause
  /// before each byte (zero: all at once).
  struct Answer
  {
    // The bytes are sent exactly as they stand, so a script can send broken messages as well as
    // proper ones.
    std::string bytes;
    // A pause above zero splits the answer into single bytes. With 20 bytes and 95 ms the whole
    // takes 1.9 s although no single wait exceeds 95 ms.
    std::chrono::milliseconds pace{ 0 };
    // Looked at only when pace is zero; a paced answer ends with the connection being closed.
    bool hold = false; // then keeps the connection open, silent
  };
  using Script = std::function<Answer (const Request &)>;

#if defined (SIGPIPE)
  // A peer still sending when the tool has gone must not end the tests.
  const bool sigpipe_ignored = std::signal (SIGPIPE, SIG_IGN) != SIG_ERR;
#endif

  /// A peer on its own thread that serves connections until it goes out of
  /// scope.
  class Peer : public HeldPort
  {
  public:
    // The base class is built first, so the port is listening before the thread exists. A tool
    // started right after the constructor can connect even when the thread has not reached accept
    // () yet: the connection waits in the listen queue.
    explicit Peer (Behaviour behaviour, LocateStatus status = OBJECT_HERE,
                   const char *address = "127.0.0.1")
      : HeldPort (address), behaviour_ (behaviour), status_ (status),
        thread_ ([this] { serve (); })
    {
    }
    // The script runs on the peer's thread, so whatever it captures has to outlive the peer. The
    // status given here has no effect, since a scripted peer takes its whole answer from the
    // script.
    explicit Peer (Script script)
      : HeldPort ("127.0.0.1"), behaviour_ (Behaviour::SCRIPTED), status_ (OBJECT_HERE),
        script_ (std::move (script)), thread_ ([this] { serve (); })
    {
    }
    // Stops the thread and waits for it before any member goes, and the base class closes the
    // socket only after that, so the thread cannot accept on a closed handle. The waits in the
    // loops are 50 ms long, or one pace of a slow answer, and that bounds most of the time spent
    // here.
    ~Peer ()
    {
      stop_ = true;
      thread_.join ();
    }

    /// The requests read so far.
    std::vector<Request> requests ()
    {
      // Returns a copy made under the lock, so a test can look at it while the thread goes on
      // serving.
      std::lock_guard<std::mutex> hold (lock_);
      return requests_;
    }

  private:
    // Serves one connection after the other, so a second one waits until the first is answered and
    // closed. That is enough for a peer that forwards to itself: the tool's next connection is
    // taken on the next round.
    void serve ()
    {
      while (!stop_)
        {
          ACE_SOCK_Stream stream;
          // 50000 microseconds, or 50 ms: accept () comes back that often without a connection so
          // that stop_ is seen. A wait without limit would leave the destructor stuck in join ().
          ACE_Time_Value wait (0, 50000);
          if (acceptor_.accept (stream, 0, &wait) == 0)
            {
              answer (stream);
              // Closed after each answer, whichever way answer () returned. For the tool the end
              // of the reply is therefore also the end of the connection, unless the peer held it
              // open.
              stream.close ();
            }
        }
    }

    // Reads @a size bytes within the peer's life; false when it cannot.
    bool read (ACE_SOCK_Stream &stream, char *into, size_t size)
    {
      // Collects bytes in slices of 50 ms so that a stop is noticed while the other side is
      // silent. A size of 0 skips the loop and succeeds, which covers a message without a body.
      size_t got = 0;
      while (got < size && !stop_)
        {
          size_t now = 0;
          ACE_Time_Value wait (0, 50000);
          // A slice that times out can still have received something. The count comes back through
          // now, so those bytes are kept and the next call asks only for the rest.
          ssize_t const n = stream.recv_n (into + got, size - got, &wait, &now);
          got += now;
          // Zero means that the other side has closed the connection, so the missing bytes will
          // not come.
          if (n == 0)
            return false;
        }
      // Also reached when stop_ ended the loop early, in which case the bytes are short and the
      // caller gives up on the message.
      return got == size;
    }

    void answer (ACE_SOCK_Stream &stream)
    {
      // Returns before reading anything, so such a peer has no requests to show afterwards.
      if (behaviour_ == Behaviour::HANG_UP)
        return;
      // Answers without reading the request first; like the peer that hangs up, it records
      // nothing.
      if (behaviour_ == Behaviour::NOT_GIOP)
        {
          char const reply[] = "HTTP/1.1 400 Bad Request\r\n\r\n";
          // One less than the array size, which leaves out the terminating NUL of the literal.
          stream.send_n (reply, sizeof reply - 1);
          return;
        }
      // Room for the header and the largest body accepted below, plus the bytes that aligning the
      // start may use up.
      ACE_Message_Block block (12 + 4096 + ACE_CDR::MAX_ALIGNMENT);
      // CDR reading pads by address, so the message has to start at an aligned one for its fields
      // to be found where the sender put them.
      ACE_CDR::mb_align (&block);
      if (!read (stream, block.wr_ptr (), 12))
        return;
      // The block counts as filled only up to its write pointer; without this step the stream
      // below would see an empty message.
      block.wr_ptr (12);
      Request r;
      // This first pass reads the fixed part only, since the size of the rest is in it.
      ACE_InputCDR header (&block);
      ACE_CDR::Octet magic[4];
      ACE_CDR::ULong size = 0;
      header.read_octet_array (magic, 4);
      header.read_octet (r.major);
      header.read_octet (r.minor);
      header.read_octet (r.flags);
      header.read_octet (r.type);
      // The fields so far were single octets, which have no byte order. The size is the first that
      // does, so the sender's order, the lowest bit of the flags, must be set before it is read.
      header.reset_byte_order (r.flags & 1);
      header.read_ulong (size);
      // A message that does not start with the magic is dropped without an answer and without a
      // record. That is what a TLS handshake meets when it arrives at a plain GIOP peer: the
      // connection just closes. The limit of 4096 keeps the body within the block, and it is
      // tested before the body is read.
      if (std::memcmp (magic, "GIOP", 4) != 0 || size > 4096
          || !read (stream, block.wr_ptr (), size))
        return;
      block.wr_ptr (size);
      // A second stream over the whole message, now with the sender's byte order from the start.
      ACE_InputCDR body (&block, r.flags & 1);
      // Steps over the header instead of starting at the body, so the fields keep their position
      // in the message. In a GIOP 1.2 request the id is at 12, the disposition at 16, two bytes of
      // padding at 18, the key length at 20 and the key at 24.
      body.skip_bytes (12);
      ACE_CDR::ULong key_size = 0;
      body.read_ulong (r.id);
      // The addressing disposition exists from GIOP 1.2 on. In an older request the key length
      // follows the id directly, and reading a short there would take the wrong bytes.
      if (r.minor >= 2)
        body.read_short (r.disposition);
      // The length comes from the wire, so it is bounded before the string is sized by it. A
      // length beyond the bound leaves the key empty, and the request is recorded all the same.
      if (body.read_ulong (key_size) && key_size <= 4096)
        {
          r.key.resize (key_size);
          body.read_octet_array (reinterpret_cast<ACE_CDR::Octet *> (&r.key[0]), key_size);
        }
      {
        // Recorded before the answer is sent, so once the tool has ended with an answer in hand
        // its request is in the list. The block ends the lock before the script or the sending,
        // which may take long.
        std::lock_guard<std::mutex> hold (lock_);
        requests_.push_back (r);
      }

      Answer a;
      switch (behaviour_)
        {
        case Behaviour::SILENT:
          {
            char rest;
            // Waits for a byte that is not expected, which keeps the connection open without a
            // word until the tool closes it or the peer is stopped. Returning at once would close
            // it and look like a hang-up.
            read (stream, &rest, 1);
            return;
          }
        case Behaviour::SCRIPTED:
          a = script_ (r);
          break;
        case Behaviour::MESSAGE_ERROR:
          // The message type here is the octet 6, not the enumerator of the same name. The body is
          // empty, so the declared size is 0.
          a.bytes = message (r, MESSAGE_ERROR, [] (ACE_OutputCDR &) {});
          break;
        // Serves Behaviour::LOCATE_REPLY: the peers that hang up or are not GIOP returned before a
        // request was read.
        default:
          // Only the first request, for the key "NameService", is forwarded. The one for the
          // reference's own key must get a final answer, or the probe would go round in a circle.
          if ((status_ == OBJECT_FORWARD || status_ == OBJECT_FORWARD_PERM)
              && r.key == "NameService")
            {
              // To its root context, here, as a Naming Service forwards.
              ProfileSpec root;
              // The peer's own port, so the tool comes back on a new connection and asks for
              // "root-context", the default key of the profile.
              root.port = port_;
              a.bytes = forward (r, { root }, naming_context, status_);
            }
          else if (status_ == OBJECT_FORWARD || status_ == OBJECT_FORWARD_PERM)
            a.bytes = locate_reply (r, OBJECT_HERE);
          else if (status_ == LOC_SYSTEM_EXCEPTION)
            a.bytes = locate_reply (r, status_, [] (ACE_OutputCDR &out) {
              // The body of a system exception: its repository id, the minor code and the
              // completion status. The finding in the test table quotes the id.
              out.write_string ("IDL:omg.org/CORBA/TRANSIENT:1.0");
              out.write_ulong (0);
              out.write_ulong (1);
            });
          else if (status_ == LOC_NEEDS_ADDRESSING_MODE)
            a.bytes = locate_reply (r, status_,
                                    [] (ACE_OutputCDR &out) { out.write_short (1); });
          else
            a.bytes = locate_reply (r, status_);
        }
      // Without a pace the answer goes out in a single call and the connection ends, or is held
      // open in silence when the answer asks for that.
      if (a.pace.count () == 0)
        {
          stream.send_n (a.bytes.data (), a.bytes.size ());
          char rest;
          if (a.hold)
            read (stream, &rest, 1);
          return;
        }
      // A byte at a time with a pause before each, so that a deadline counted anew for every read
      // would not be enough to end the probe in time.
      for (char c : a.bytes)
        {
          std::this_thread::sleep_for (a.pace);
          // Ends the loop when the peer is being stopped or the tool has gone. Sending to a closed
          // connection fails here instead of ending the process, because SIGPIPE is ignored.
          if (stop_ || stream.send_n (&c, 1) != 1)
            return;
        }
    }

    // This and the next two fields are set in the constructor and then only read, so the thread
    // uses them without the lock.
    Behaviour const behaviour_;
    LocateStatus const status_;
    Script const script_;
    // Written by the destructor on the test's thread and read by the loops on the peer's thread.
    std::atomic<bool> stop_{ false };
    // Guards requests_, which the peer's thread appends to and the test's thread copies.
    std::mutex lock_;
    std::vector<Request> requests_;
    // Must stay the last member. Members are built in the order of declaration and the thread
    // starts to run serve () at once, so everything it touches has to exist already.
    std::thread thread_;
  };

    /// Each line of @a text that starts with @a subject.
  std::string line_of (const std::string &text, const std::string &subject)
  {
    // Gives back the first line that matches and looks no further. When none matches the result is
    // an empty string, so a test for presence compares it with "" and a test for the whole line
    // simply fails.
    for (size_t at = 0; at < text.size ();)
      {
        size_t const end = text.find ('\n', at);
        // For a last line without a line end, end is npos and the length becomes very large;
        // substr () then stops at the end of the text.
        std::string const line = text.substr (at, end - at);
        if (line.compare (0, subject.size (), subject) == 0)
          return line;
        if (end == std::string::npos)
          break;
        at = end + 1;
      }
    return std::string ();
  }

  /// The network findings of @a out that sit at @a cfg's lines, each as
  /// "SUBJECT: SEVERITY: WORDS", the subject first as the words name it.
  /// The Naming Service's sit at its hostname (line 2) or a port setting
  /// (line 3, or sslport after), an endpoint's at ListenIpAddrs (line 4) or
  /// orbext after it.
  std::string subject_first (const std::string &out, const std::string &cfg)
  {
    std::string text;
    for (size_t at = 0; at < out.size ();)
      {
        // Without a further line end the search gives npos, and the minimum makes the rest of the
        // text the last line.
        size_t const end = std::min (out.find ('\n', at), out.size ());
        std::string line = out.substr (at, end - at);
        at = end + 1;
        // The colon is part of the comparison, so a longer path that merely begins with the same
        // text is not taken for the settings file.
        if (line.compare (0, cfg.size () + 1, cfg + ":") == 0)
          {
            std::string const rest = line.substr (cfg.size () + 1);
            size_t const colon = rest.find (": ");
            // atoi () reads the digits in front of the first colon and stops there, so "3: ok:
            // ..." gives 3.
            int const number = std::atoi (rest.c_str ());
            size_t const sev_end = rest.find (": ", colon + 2);
            std::string const severity = rest.substr (colon + 2, sev_end - colon - 2);
            std::string const words = rest.substr (sev_end + 2);
            // The subject ends at the first ": " outside parentheses.
            size_t cut = std::string::npos;
            int depth = 0;
            // The condition keeps i + 1 inside the text, because each step looks at two
            // characters. An empty text runs no step.
            for (size_t i = 0; i + 1 < words.size (); ++i)
              {
                depth += words[i] == '(' ? 1 : words[i] == ')' ? -1 : 0;
                if (depth == 0 && words[i] == ':' && words[i + 1] == ' ')
                  {
                    cut = i;
                    break;
                  }
              }
            std::string const subject = words.substr (0, cut);
            // 11 is the length of "NameService", so this holds for any subject that begins with
            // that word.
            bool const naming = subject.compare (0, 11, "NameService") == 0;
            // A static finding quotes the endpoint it names.
            bool const endpoint =
              subject.compare (0, 9, "endpoint ") == 0 && subject.compare (0, 10, "endpoint \"") != 0;
            if (naming || endpoint)
              {
                if (naming)
                  EXPECT_GE (number, 2) << line;
                else
                  EXPECT_GE (number, 4) << line;
                // The 2 skips the colon and the space that ended the subject.
                line = subject + ": " + severity + ": " + words.substr (cut + 2);
              }
          }
        // Puts a line end back only where the input had one, so comparing the whole output still
        // shows whether the last line was ended.
        text += line + (end < out.size () ? "\n" : "");
      }
    return text;
  }

  // How the probe names this process as the holder of a port it holds;
  // wine's TCP table names no owner.
  std::string held_by_us ()
  {
#if defined(_WIN32)
    return "a process not named to this user";
#else
    // The sockets a test holds belong to the test program itself, so the holder that the probe
    // names is this process, although to the tool it is another one.
    return "PID " + std::to_string (::getpid ()) + " zolm_probe_test";
#endif
  }

  // No -SSLNoProtection among the factory's parameters: with this file the probe asks the Naming
  // Service at its sslport over TLS.
  const char svc_fully_secure[] =
    "dynamic SSLIOP_Factory Service_Object * "
    "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"-SSLAuthenticate SERVER\"\n"
    "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n";
  // Differs from the one above in the factory's parameter: -SSLNoProtection allows plain calls, so
  // the Naming Service is still asked by iiop at its plain port while endpoints may carry an SSL
  // port.
  const char svc_half_secure[] =
    "dynamic SSLIOP_Factory Service_Object * "
    "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"-SSLNoProtection\"\n"
    "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory\"\n";
}

// Gives each test its own directory with the service configurations and an environment that points
// the tool there, so tests share no files. Tests choose a configuration by its name with -s.
class Probe : public ::testing::Test
{
protected:
  // The environment is built from the path of dir_, which works because dir_ is declared before
  // env_.
  Probe ()
    : env_ ({ { "ZOLM_ROOT", dir_.path () },
              { "ZOLM_CONFIG_PATH", dir_.path () },
              { "ZOLM_TAO_DEBUG_QELD", std::nullopt } })
  {
    dir_.write ("svc.conf", "# plain\n");
    dir_.write ("svc_ssl.conf", svc_fully_secure);
    dir_.write ("svc_half.conf", svc_half_secure);
  }

  /// The tool run with --probe on a settings file whose Naming Service is
  /// at @a host and @a port and whose endpoints are @a listen.
  ToolRun probe (const std::string &host, const std::string &port, const Strings &args,
                 const std::string &listen = "127.0.0.1", const std::string &more = "")
  {
    std::string const cfg = dir_.write ("tao.cfg", "[NameService]\nhostname=" + host
                                                     + "\nport=" + port
                                                     + "\nListenIpAddrs=" + listen + "\n"
                                                     + more);
    // The arguments of the test come last, so "--" and the server's own arguments could follow the
    // tool's options.
    Strings all = { "--probe", "-c", cfg };
    all.insert (all.end (), args.begin (), args.end ());
    ToolRun r = run_program (Launch{ ZOLM_TOOL_PATH, all, {} });
    // JSON output has the subject in a field of its own, and rewriting its lines would spoil the
    // exact comparisons, so it is left as printed.
    if (std::find (args.begin (), args.end (), "--json") == args.end ())
      r.out = subject_first (r.out, cfg);
    return r;
  }

  // Has to stay above env_, whose initialiser uses its path.
  TempDir dir_;
  Environment env_;
};

// One status the Naming Service can answer with, and what the probe must make of it. The finding
// may contain PORT where the peer's port belongs, since that is not known until the peer runs.
struct StatusCase
{
  std::string name;
  LocateStatus status;
  int exit_status;
  std::string finding;
};
// Without this GoogleTest would print a failing parameter as raw bytes; with it the name of the
// case appears.
void PrintTo (const StatusCase &c, std::ostream *os) { *os << c.name; }

class ProbeLocateReply : public Probe, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P (ProbeLocateReply, ReportsTheStatusTheNamingServiceAnswers)
{
  StatusCase const &c = GetParam ();
  // Follows the status in its default branch: a forwarding status sends the tool back to this same
  // peer, and the other statuses are final.
  Peer peer (Behaviour::LOCATE_REPLY, c.status);
  std::string const port = std::to_string (peer.port ());
  // With -p 0 the endpoint cannot collide with a port in use, so the exit status depends on the
  // Naming Service alone.
  ToolRun const r = probe ("127.0.0.1", port, { "-p", "0" });
  EXPECT_EQ (r.status, c.exit_status) << r.out << r.err;
  std::string finding = c.finding;
  // The table is built before any peer exists, so the port is put in here. Findings without the
  // word stay as they are.
  if (finding.find ("PORT") != std::string::npos)
    finding.replace (finding.find ("PORT"), 4, port);
  EXPECT_EQ (line_of (r.out, "NameService at 127.0.0.1:" + port + ": "),
             "NameService at 127.0.0.1:" + port + ": " + (c.exit_status ? "error: " : "ok: ")
               + finding);
  // The summary goes to the error stream and only when something failed; a successful run prints
  // nothing there.
  EXPECT_EQ (r.err, c.exit_status ? "1 error, 0 warnings\n" : "");

  // The request as a GIOP 1.2 server reads it; after a forward, one more
  // for the key of the reference forwarded to.
  std::vector<Request> const seen = peer.requests ();
  bool const forwarded = c.status == OBJECT_FORWARD || c.status == OBJECT_FORWARD_PERM;
  // An assertion that ends the test, because the lines below index into the list.
  ASSERT_EQ (seen.size (), forwarded ? 2u : 1u);
  if (forwarded)
    {
      // The default key of ProfileSpec, which the peer put into its reference: the probe asks for
      // the object it was sent to and does not repeat its first question.
      EXPECT_EQ (seen[1].key, "root-context");
    }
  EXPECT_EQ (seen[0].major, 1);
  EXPECT_EQ (seen[0].minor, 2);
  EXPECT_EQ (seen[0].type, LOCATE_REQUEST);
  EXPECT_EQ (seen[0].disposition, 0); // KeyAddr
  EXPECT_EQ (seen[0].key, "NameService");
}

// A forward counts as success only once the object it leads to has answered, so both forwards
// expect the word of the second reply. The other three statuses are answers as well, but they
// leave the server without a Naming Service and give exit status 3.
INSTANTIATE_TEST_SUITE_P (
  Statuses, ProbeLocateReply,
  ::testing::Values (
    StatusCase{ "ObjectHere", OBJECT_HERE, 0, "answered: object here" },
    StatusCase{ "Forwarded", OBJECT_FORWARD, 0,
                "answered: forwarded to 127.0.0.1:PORT, where the object answers: here" },
    StatusCase{ "ForwardedPermanently", OBJECT_FORWARD_PERM, 0,
                "answered: forwarded to 127.0.0.1:PORT, where the object answers: here" },
    StatusCase{ "UnknownObject", UNKNOWN_OBJECT, 3,
                "answered: unknown object: the server there has no object with the key "
                "\"NameService\"; is this the Naming Service's port?" },
    StatusCase{ "SystemException", LOC_SYSTEM_EXCEPTION, 3,
                "answered with IDL:omg.org/CORBA/TRANSIENT:1.0 instead of locating the object" },
    StatusCase{ "NeedsAddressingMode", LOC_NEEDS_ADDRESSING_MODE, 3,
                "a GIOP peer, but it asks for another addressing mode (GIOP 1.2 LocateReply "
                "LOC_NEEDS_ADDRESSING_MODE)" }),
  case_name<StatusCase>);

// A peer that does not locate the object at all, told apart by how it fails.
struct PeerCase
{
  std::string name;
  Behaviour behaviour;
  std::string finding;
};
void PrintTo (const PeerCase &c, std::ostream *os) { *os << c.name; }

class ProbeOtherPeer : public Probe, public ::testing::WithParamInterface<PeerCase>
{
};

TEST_P (ProbeOtherPeer, SaysWhyThePeerIsNoNamingServiceAndStillProbesTheEndpoints)
{
  PeerCase const &c = GetParam ();
  Peer peer (c.behaviour);
  std::string const port = std::to_string (peer.port ());
  // The short limit matters for the silent peer alone, which makes the probe wait it out; the
  // other peers answer or close at once.
  ToolRun const r = probe ("127.0.0.1", port, { "--timeout", "0.25", "-p", "0" });
  EXPECT_EQ (r.status, 3) << r.out << r.err;
  EXPECT_EQ (line_of (r.out, "NameService at "),
             "NameService at 127.0.0.1:" + port + ": error: " + c.finding);
  // A failed Naming Service must not cut the run short: the endpoint is still examined and
  // reported as usable.
  EXPECT_EQ (line_of (r.out, "endpoint "),
             "endpoint iiop://127.0.0.1:0: ok: 127.0.0.1 is this host's; port 0: the system "
             "picks a free port");
}

// The text quoted from a peer that is not GIOP is its first 12 bytes, as many as a GIOP header
// has: "HTTP/1.1 400" is exactly that long.
INSTANTIATE_TEST_SUITE_P (
  Peers, ProbeOtherPeer,
  ::testing::Values (
    PeerCase{ "Silent", Behaviour::SILENT,
              "connected, but no answer within 0.25 s: a server started with this vector "
              "would wait there without end; is this the Naming Service's port?" },
    PeerCase{ "NotGiop", Behaviour::NOT_GIOP,
              "connected, but not a GIOP peer: it answered \"HTTP/1.1 400\"; is this "
              "the Naming Service's port?" },
    PeerCase{ "MessageError", Behaviour::MESSAGE_ERROR,
              "a GIOP peer, but it rejected the GIOP 1.2 LocateRequest (MessageError)" },
    PeerCase{ "HangUp", Behaviour::HANG_UP,
              "connected, but the peer closed the connection without answering; is this the "
              "Naming Service's port?" }),
  case_name<PeerCase>);

TEST_F (Probe, ReportsARefusedConnectionAndStillProbesTheEndpoints)
{
  std::string const port = std::to_string (closed_port ());
  ToolRun const r = probe ("127.0.0.1", port, { "-p", "0" });
  EXPECT_EQ (r.status, 3) << r.out << r.err;
  // Compares the whole output, so it also shows that nothing besides the two findings is printed
  // and in which order they come.
  EXPECT_EQ (r.out, "NameService at 127.0.0.1:" + port
                      + ": error: connection refused: nothing listens there; start the Naming "
                        "Service, or correct [NameService] hostname and port\n"
                        "endpoint iiop://127.0.0.1:0: ok: 127.0.0.1 is this host's; port 0: "
                        "the system picks a free port\n");
}

TEST_F (Probe, TakesNoLongerThanTheSumOfItsTimeouts)
{
  // The Naming Service is the one target here that uses up its limit; the two loopback endpoints
  // are on port 0.
  Peer silent (Behaviour::SILENT);
  // A steady clock, since a correction of the system time during the test would falsify the
  // measurement.
  auto const start = std::chrono::steady_clock::now ();
  ToolRun const r = probe ("127.0.0.1", std::to_string (silent.port ()),
                           { "--timeout", "0.4", "-p", "0" }, "127.0.0.1,127.0.0.2");
  double const took =
    std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
  EXPECT_EQ (r.status, 3) << r.out << r.err;
  // Three probes of 0.4 s, and the start of the process, which sanitizer
  // and valgrind runs slow down (ZOLM_TEST_SLOWDOWN).
  const char *slowdown = std::getenv ("ZOLM_TEST_SLOWDOWN");
  // Without the variable the allowance is 0.3 s and the limit 1.5 s in all. With a slowdown of 10
  // it becomes 3 s, and the limit 4.2 s.
  double const start_up = 0.3 * (slowdown ? std::atof (slowdown) : 1.0);
  // The lower bound shows that the probe really waited for the silent peer and did not give up
  // early for another reason.
  EXPECT_GE (took, 0.4);
  EXPECT_LT (took, 1.2 + start_up);
}

TEST_F (Probe, ReachesANamingServiceAtAnIPv6Address)
{
  // Tested before the peer is built, because on a host without ::1 its constructor would throw and
  // fail the test instead of skipping it.
  if (!has_ipv6_loopback ())
    GTEST_SKIP () << "no IPv6 loopback here";
  Peer peer (Behaviour::LOCATE_REPLY, OBJECT_HERE, "::1");
  std::string const port = std::to_string (peer.port ());
  // The brackets are needed in both settings to keep the address apart from the port. The finding
  // shows them in the addresses of the form host:port and leaves them out where the address stands
  // alone.
  ToolRun const r = probe ("[::1]", port, { "-p", "0" }, "[::1]");
  EXPECT_EQ (r.status, 0) << r.out << r.err;
  EXPECT_EQ (r.out, "NameService at [::1]:" + port + ": ok: answered: object here\n"
                    "endpoint iiop://[::1]:0: ok: ::1 is this host's; port 0: the system picks "
                    "a free port\n");
}

TEST_F (Probe, SaysWhichAddressANamedHostHas)
{
  Peer peer (Behaviour::LOCATE_REPLY);
  std::string const port = std::to_string (peer.port ());
  // The peer listens on IPv4 loopback only, so the expected finding also says that the name led to
  // 127.0.0.1.
  ToolRun const r = probe ("localhost", port, { "-p", "0" });
  EXPECT_EQ (r.status, 0) << r.out << r.err;
  EXPECT_EQ (line_of (r.out, "NameService at "),
             "NameService at localhost:" + port + ": ok: answered: object here (localhost is "
                                                  "127.0.0.1)");
}

TEST_F (Probe, SaysWhenTheReferenceUsesTheCorbalocDefaultPort)
{
  ToolRun const r = probe ("127.0.0.1", "", { "--timeout", "0.25" });
  // Port 2809 is not under the test's control and something may well be listening there, so both
  // outcomes are accepted. What is tested is the subject, which must name the port and where it
  // came from.
  EXPECT_TRUE (r.status == 0 || r.status == 3) << r.err;
  EXPECT_NE (line_of (r.out, "NameService at 127.0.0.1:2809 (no port given: the corbaloc "
                             "default): "),
             "");
}

TEST_F (Probe, NeverCountsASecureNamingServiceItCannotJudgeAsReached)
{
  // A TCP listener that is no TLS server: the ORB would wait there.
  Peer ssl (Behaviour::SILENT);
  std::string const port = std::to_string (ssl.port ());
  // The plain port is set to 1 and the peer's port is given as sslport. A probe that used the
  // wrong setting would show another port in its subject, and the check below would find no line.
  ToolRun const r = probe ("127.0.0.1", "1",
                           { "--timeout", "0.5", "-p", "0", "--ssl-port", "0", "-s", "svc_ssl.conf" },
                           "127.0.0.1", "sslport=" + port + "\nssl=enable\n");
  EXPECT_EQ (r.status, 3) << r.out << r.err;
  EXPECT_NE (line_of (r.out, "NameService at 127.0.0.1:" + port + ": "), "") << r.out;
  // Never plain GIOP to the SSL port.
  EXPECT_TRUE (ssl.requests ().empty ());
}

TEST_F (Probe, SaysThatAPeerSilentInTheTlsHandshakeWouldKeepTheServerWaiting)
{
  // Connections complete in the listen queue and nothing ever answers.
  HeldPort ssl;
  std::string const port = std::to_string (ssl.port ());
  ToolRun const r = probe ("127.0.0.1", "1", { "--timeout", "0.5", "-p", "0", "--ssl-port", "0",
                                               "-s", "svc_ssl.conf" },
                           "127.0.0.1", "sslport=" + port + "\nssl=enable\n");
  EXPECT_EQ (r.status, 3) << r.out << r.err;
#if defined(ZOLM_HAVE_TLS)
  EXPECT_NE (line_of (r.out, "NameService at 127.0.0.1:" + port + ": error: connected, but no "
                                                                  "TLS answer"),
             "")
    << r.out;
  // The finding has to say what the silence means for a server started this way, beyond the fact
  // that no answer came.
  EXPECT_NE (r.out.find ("a server's ORB would wait there"), std::string::npos) << r.out;
#else
  // A build without TLS says so, and never counts the port as reached.
  EXPECT_NE (r.out.find ("cannot speak TLS"), std::string::npos) << r.out;
#endif
  // Holds for both builds: the endpoint on port 0 adds no error, so the Naming Service's is the
  // only one.
  EXPECT_EQ (r.err, "1 error, 0 warnings\n");
}

// An endpoint to listen on and the state of its ports. The real numbers are known only while the
// test runs, so the table names them by words that the test replaces.
struct EndpointCase
{
  std::string name;
  std::string listen;          // ListenIpAddrs
  bool secure;                 // -p HELD --ssl-port FREE, or -p FREE --ssl-port HELD
  std::string port, ssl_port;  // "held", "free", or a number
  int exit_status;
  // A line that begins with "endpoint " is the probe's own finding, written without its severity;
  // any other is a static finding and begins with the file name. The test treats the two
  // differently.
  std::string line;            // with HELD and FREE for the ports
};
void PrintTo (const EndpointCase &c, std::ostream *os) { *os << c.name; }

class ProbeEndpoint : public Probe, public ::testing::WithParamInterface<EndpointCase>
{
};

TEST_P (ProbeEndpoint, SaysWhetherTheOrbCanListenThere)
{
  EndpointCase const &c = GetParam ();
  // The tool binds only addresses of this host: a test address that were
  // one would be bound, and not on loopback.
  if (c.listen == "192.0.2.1" && is_local_address (c.listen))
    GTEST_SKIP () << "192.0.2.1 is an address of this host";
  if (c.listen == "[::1]" && !has_ipv6_loopback ())
    GTEST_SKIP () << "no IPv6 loopback here";
  // The Naming Service is in order in all these cases, so the exit status comes from the endpoint
  // alone.
  Peer naming (Behaviour::LOCATE_REPLY);
  HeldPort held;
  std::string const held_port = std::to_string (held.port ());
  std::string const free_port = std::to_string (closed_port ());
  // Translates the words of the table and hands back anything else as it is. "free" gives the same
  // number each time, which is how one case gets an SSL port equal to the plain one.
  auto value = [&] (const std::string &p) {
    return p == "held" ? held_port : p == "free" ? free_port : p;
  };
  Strings args = { "-p", value (c.port) };
  if (c.secure)
    args.insert (args.end (), { "--ssl-port", value (c.ssl_port) });
  // Half secure, so the reference stays iiop at the plain port.
  if (c.secure)
    args.insert (args.end (), { "-s", "svc_half.conf" });
  // The sslport of 1 has nobody behind it. It does no harm because the half secure configuration
  // keeps the question to the Naming Service on its plain port.
  ToolRun const r = probe ("127.0.0.1", std::to_string (naming.port ()), args, c.listen,
                           c.secure ? "ssl=enable\nsslport=1\n" : "");
  // The search starts again from the beginning after each replacement, so a replacement must not
  // contain its own mark, or the inner loop would not end.
  std::string expected = c.line;
  for (auto const &mark : { std::make_pair (std::string ("HELD"), held_port),
                            std::make_pair (std::string ("FREE"), free_port),
                            std::make_pair (std::string ("BY_US"), held_by_us ()) })
    for (size_t at; (at = expected.find (mark.first)) != std::string::npos;)
      expected.replace (at, mark.first.size (), mark.second);
  EXPECT_EQ (r.status, c.exit_status) << r.out << r.err;
  if (expected.compare (0, 9, "endpoint ") == 0)
    {
      // The probe's own line: the state after its subject.
      size_t const subject = expected.find (": ");
      expected.insert (subject + 2, c.exit_status ? "error: " : "ok: ");
      EXPECT_EQ (line_of (r.out, "endpoint "), expected);
    }
  else
    {
      // A static rule's finding, at the settings line the endpoint came from;
      // one ending in '*' is matched up to there.
      expected = dir_.path () + "/" + expected;
      std::string const line = line_of (r.out, dir_.path ());
      if (expected.back () == '*')
        EXPECT_EQ (line.substr (0, expected.size () - 1), expected.substr (0, expected.size () - 1));
      else
        EXPECT_EQ (line, expected);
    }
}

INSTANTIATE_TEST_SUITE_P (
  Endpoints, ProbeEndpoint,
  ::testing::Values (
    EndpointCase{ "FreePort", "127.0.0.1", false, "free", "", 0,
                  "endpoint iiop://127.0.0.1:FREE: 127.0.0.1 is this host's; port FREE can "
                  "be bound now" },
    EndpointCase{ "PortInUse", "127.0.0.1", false, "held", "", 3,
                  "endpoint iiop://127.0.0.1:HELD: 127.0.0.1:HELD is in use by another "
                  "process (BY_US); stop it, or choose another port; when it is the instance "
                  "this start replaces, give --replacing PID" },
    EndpointCase{ "PortHeldOnAnotherLoopbackAddress", "127.0.0.2", false, "held", "", 0,
                  "endpoint iiop://127.0.0.2:HELD: 127.0.0.2 is this host's; port HELD can "
                  "be bound now" },
    EndpointCase{ "SslPortZero", "127.0.0.1", true, "free", "0", 0,
                  "endpoint iiop://127.0.0.1:FREE/ssl_port=0: 127.0.0.1 is this host's; "
                  "port FREE can be bound now; SSL port 0: the system picks a free port" },
    EndpointCase{ "SslPortInUse", "127.0.0.1", true, "free", "held", 3,
                  "endpoint iiop://127.0.0.1:FREE/ssl_port=HELD: 127.0.0.1:HELD, the SSL "
                  "port, is in use by another process (BY_US); stop it, or choose another SSL "
                  "port" },
    EndpointCase{ "SslPortIsThePort", "127.0.0.1", true, "free", "free", 1,
                  "tao.cfg:4: error: endpoint \"iiop://127.0.0.1:FREE/ssl_port=FREE\" has the "
                  "port and the SSL port both FREE: the ORB cannot listen twice on one port "
                  "(BAD_PARAM minor 62); choose another SSL port" },
    EndpointCase{ "PortHeldOnIPv4IsFreeOnIPv6", "[::1]", false, "held", "", 0,
                  "endpoint iiop://[::1]:HELD: ::1 is this host's; port HELD can be bound "
                  "now" },
    EndpointCase{ "HostName", "localhost", false, "free", "", 0,
                  "endpoint iiop://localhost:FREE: localhost is 127.0.0.1, this host's; port "
                  "FREE can be bound now" },
    EndpointCase{ "IPv6WithoutBrackets", "::1", false, "free", "", 1,
                  "tao.cfg:4: error: endpoint \"iiop://::1:FREE\" cannot be read: an IPv6 "
                  "address needs brackets: iiop://[ADDRESS]:PORT (BAD_PARAM); correct the "
                  "endpoint" },
    EndpointCase{ "AddressOfAnotherHost", "192.0.2.1", false, "free", "", 1,
                  "tao.cfg:4: error: ListenIpAddrs entry 192.0.2.1 is not an address of this "
                  "host: the ORB cannot listen there and fails when its POA opens the "
                  "endpoint*" }),
  case_name<EndpointCase>);

TEST_F (Probe, GivesTheSameFindingsAsJson)
{
  Peer naming (Behaviour::LOCATE_REPLY);
  HeldPort held;
  std::string const port = std::to_string (naming.port ());
  std::string const held_port = std::to_string (held.port ());
  // One finding of each kind, a Naming Service that answers and a port in use, so the array has an
  // element that is in order and one that is not.
  ToolRun const r = probe ("127.0.0.1", port, { "--json", "-p", held_port });
  EXPECT_EQ (r.status, 3) << r.err;
  // Each at the setting that names what was probed: the port, ListenIpAddrs.
  std::string const cfg = json_string (dir_.path () + "/tao.cfg");
  // Compared as a whole: the order of the fields, the separators between the elements and the
  // unquoted numbers are all part of what a script may depend on. The words that the plain output
  // puts after a semicolon appear under "fix" here.
  EXPECT_EQ (r.out,
             "[{\"subject\": \"NameService at 127.0.0.1:" + port
               + "\", \"file\": " + cfg + ", \"line\": 3, \"severity\": \"ok\", \"code\": "
                 "\"object-here\", \"message\": \"answered: object here\", \"fix\": \"\", "
                 "\"layer\": \"network\", \"address\": \"127.0.0.1\", \"port\": " + port
               + "},\n {\"subject\": \"endpoint iiop://127.0.0.1:" + held_port
               + "\", \"file\": " + cfg + ", \"line\": 4, \"severity\": \"error\", \"code\": "
                 "\"in-use\", \"message\": \"127.0.0.1:" + held_port
               + " is in use by another process (" + held_by_us ()
               + ")\", \"fix\": \"stop it, or choose another port; when it is the instance this "
                 "start replaces, give --replacing PID\", \"layer\": \"network\", \"address\": \"127.0.0.1\", \"port\": "
               + held_port + "}]\n");
  EXPECT_EQ (r.err, "1 error, 0 warnings\n");
}

// The JSON keeps what was found and what to do apart: scripts read fix.
TEST_F (Probe, GivesTheNamingServiceFixApartInJson)
{
  struct Case
  {
    const char *what;
    bool secure;           // the Naming Service is asked over TLS
    // Without a value nothing listens, and the test falls back to a port that is closed.
    std::optional<Behaviour> peer; // what listens there, if anything
    const char *finding;
    const char *fix;
  };
  const Case cases[] = {
    { "nothing listens", false, std::nullopt, "connection refused: nothing listens there",
      "start the Naming Service, or correct [NameService] hostname and port" },
    { "a peer that hangs up", false, Behaviour::HANG_UP,
      "connected, but the peer closed the connection without answering",
      "is this the Naming Service's port?" },
    // Under wine the same close reaches OpenSSL as an unexpected end of
    // the stream, which reads as a finding of its own.
#if defined(ZOLM_HAVE_TLS) && !defined(_WIN32)
    { "a plain GIOP server on the SSL port", true, Behaviour::LOCATE_REPLY,
      "connected, but the peer closed the connection during the TLS handshake",
      "is this the Naming Service's SSL port?" },
#endif
  };
  for (auto const &c : cases)
    {
      // The cases share one test, so a failure needs the name of its case to be traced.
      SCOPED_TRACE (c.what);
      // Belongs to one round of the loop, so each peer is stopped and its port released before the
      // next case starts.
      std::unique_ptr<Peer> peer;
      // A closed port to begin with; it is replaced below when the case has a peer.
      std::string port = std::to_string (closed_port ());
      if (c.peer)
        {
          peer.reset (new Peer (*c.peer));
          port = std::to_string (peer->port ());
        }
      ToolRun const r =
        c.secure ? probe ("127.0.0.1", "1",
                          { "--json", "--timeout", "1", "-p", "0", "--ssl-port", "0", "-s",
                            "svc_ssl.conf" },
                          "127.0.0.1", "sslport=" + port + "\nssl=enable\n")
                 : probe ("127.0.0.1", port, { "--json", "--timeout", "1", "-p", "0" });
      EXPECT_EQ (r.status, 3) << r.out << r.err;
      // The bracket is part of the text searched for, so the line found is the first element of
      // the array, which has to be the Naming Service's.
      std::string line = line_of (r.out, "[{\"subject\": \"NameService at ");
      std::string const finding = "\"message\": \"", fix = "\", \"fix\": \"";
      size_t const from = line.find (finding), to = line.find (fix);
      // Ends the test when either mark is missing, because the positions are used for cutting in
      // the next lines.
      ASSERT_TRUE (from != std::string::npos && to != std::string::npos) << r.out;
      // The message lies between the end of the first mark and the start of the second, so the
      // length is the distance between them less the length of the first mark.
      EXPECT_EQ (line.substr (from + finding.size (), to - from - finding.size ()), c.finding);
      std::string const rest = line.substr (to + fix.size ());
      // The fix runs up to the field that follows it. Cutting at the next quotation mark alone
      // would stop early at one that was escaped within the text.
      EXPECT_EQ (rest.substr (0, rest.find ("\", \"layer\"")), c.fix) << line;
    }
}

TEST_F (Probe, RefusesOptionsThatDoNotGoWithIt)
{
  // Needed so that a refusal is owed to the options and not to a settings file that cannot be
  // found.
  std::string const cfg = dir_.write ("tao.cfg", "[NameService]\nhostname=127.0.0.1\n");
  // Besides the modes that exclude each other, the list goes round the limits of the timeout:
  // zero, a negative number, an exponent, 3601, a point without digits after it, a word, and no
  // value at all. A timeout without --probe is refused too, which is why the tool is started
  // directly here and not through probe ().
  for (Strings const &args :
       { Strings{ "--probe", "--check" }, Strings{ "--probe", "--explain" },
         Strings{ "--probe", "--line" }, Strings{ "--timeout", "2" },
         Strings{ "--probe", "--timeout", "0" }, Strings{ "--probe", "--timeout", "-1" },
         Strings{ "--probe", "--timeout", "1e3" }, Strings{ "--probe", "--timeout", "3601" },
         Strings{ "--probe", "--timeout", "2." }, Strings{ "--probe", "--timeout", "two" },
         Strings{ "--probe", "--timeout" } })
    {
      Strings all = args;
      // Put in front so that the last argument of the test stays last. Behind it, "-c" would be
      // taken as the value of the bare --timeout.
      all.insert (all.begin (), { "-c", cfg });
      ToolRun const r = run_program (Launch{ ZOLM_TOOL_PATH, all, {} });
      std::string const shown = ::testing::PrintToString (args);
      // Status 2 is kept for wrong usage. Nothing may appear on the normal output then, where a
      // script would look for findings.
      EXPECT_EQ (r.status, 2) << shown;
      EXPECT_EQ (r.out, "") << shown;
      EXPECT_NE (r.err.find ("(see --help)"), std::string::npos) << shown << r.err;
    }
}

/// A reference the Naming Service forwards to, and what the probe makes
/// of it. Ports: ANSWER is a second peer that holds the object, CLOSED a
/// port nothing listens on, SELF the forwarding peer's own.
struct ForwardCase
{
  std::string name;
  // A function and not a finished message, because the reply needs the request's id and the three
  // ports, which exist only once the peers run.
  std::function<std::string (const Request &, unsigned answer, unsigned closed, unsigned self)>
    reply;
  int exit_status;
  std::string finding; // with ANSWER, CLOSED and SELF for the ports
};
void PrintTo (const ForwardCase &c, std::ostream *os) { *os << c.name; }

class ProbeForward : public Probe, public ::testing::WithParamInterface<ForwardCase>
{
};

TEST_P (ProbeForward, FollowsTheReferenceAsTheOrbWill)
{
  ForwardCase const &c = GetParam ();
  // Locates any object it is asked for, so a forward to it succeeds, and its record shows the key
  // that was used.
  Peer answer (Behaviour::LOCATE_REPLY, OBJECT_HERE);
  unsigned const closed = closed_port ();
  // The peer's own port is not known before the peer is built, and its script needs it. The script
  // reads this variable when a request arrives, and the tool that sends one is started only after
  // the value is set.
  unsigned self = 0;
  // Declared after what the script captures, so it is destroyed first and its thread has ended
  // before answer, closed or self go away.
  Peer naming (Script ([&] (const Request &r) {
    return Answer{ c.reply (r, answer.port (), closed, self) };
  }));
  self = naming.port ();
  std::string const port = std::to_string (naming.port ());
  ToolRun const r = probe ("127.0.0.1", port, { "--timeout", "1", "-p", "0" });
  std::string expected = c.finding;
  for (auto const &mark : { std::make_pair (std::string ("ANSWER"), answer.port ()),
                            std::make_pair (std::string ("CLOSED"), closed),
                            std::make_pair (std::string ("SELF"), self) })
    for (size_t at; (at = expected.find (mark.first)) != std::string::npos;)
      expected.replace (at, mark.first.size (), std::to_string (mark.second));
  EXPECT_EQ (r.status, c.exit_status) << r.out << r.err;
  std::string const line = line_of (r.out, "NameService at ");
  // The subject keeps the address from the settings; where the forward led is part of the finding.
  expected = "NameService at 127.0.0.1:" + port + (c.exit_status ? ": error: " : ": ok: ")
             + expected;
  // A finding ending in '*' is matched up to there: the resolver's words vary.
  if (expected.back () == '*')
    EXPECT_EQ (line.substr (0, expected.size () - 1), expected.substr (0, expected.size () - 1));
  else
    EXPECT_EQ (line, expected);
  if (c.exit_status == 0)
    {
      // The object asked for by the key of the reference, not NameService.
      std::vector<Request> const seen = answer.requests ();
      ASSERT_FALSE (seen.empty ());
      // The last request is the one that decided the outcome. In the successful cases it reached
      // the second peer, including the one that gets there through an alternate address.
      EXPECT_EQ (seen.back ().key, "root-context");
    }
}

namespace
{
  // Builds the profile most cases start from; they change single fields of it afterwards.
  ProfileSpec at_port (unsigned port, const std::string &host = "127.0.0.1")
  {
    ProfileSpec p;
    p.host = host;
    p.port = port;
    return p;
  }
}

// The scripts reply as a Naming Service would that hands out a given reference, and the finding
// names the first obstacle an ORB would meet in using it. In successful cases the address shown is
// that of the profile, even when the answer came from an alternate address.
INSTANTIATE_TEST_SUITE_P (
  Forwards, ProbeForward,
  ::testing::Values (
    ForwardCase{ "ToTheObject",
                 [] (const Request &r, unsigned answer, unsigned, unsigned) {
                   return forward (r, { at_port (answer) });
                 },
                 0, "answered: forwarded to 127.0.0.1:ANSWER, where the object answers: here" },
    ForwardCase{ "PermanentlyInGiop10",
                 [] (const Request &r, unsigned answer, unsigned, unsigned) {
                   ProfileSpec p = at_port (answer);
                   // Gives an IIOP 1.0 profile, which has no components, so the object can be
                   // reached at its one address only.
                   p.minor = 0;
                   return forward (r, { p }, naming_context, OBJECT_FORWARD_PERM);
                 },
                 0, "answered: forwarded to 127.0.0.1:ANSWER, where the object answers: here" },
    ForwardCase{ "ToAnAlternateAddressWhenTheFirstRefuses",
                 [] (const Request &r, unsigned answer, unsigned closed, unsigned) {
                   ProfileSpec p = at_port (closed);
                   // The first address refuses and the second answers, so the probe has to try the
                   // further addresses of a profile before it judges it.
                   p.alternates = { { "127.0.0.1", answer } };
                   return forward (r, { p });
                 },
                 0, "answered: forwarded to 127.0.0.1:CLOSED, where the object answers: here" },
    ForwardCase{ "ToAHostThatDoesNotResolve",
                 [] (const Request &r, unsigned, unsigned, unsigned self) {
                   // The top-level name "invalid" is reserved and does not resolve, so the outcome
                   // does not depend on the network. The port plays no part but appears in the
                   // finding.
                   return forward (r, { at_port (self, "ns.invalid") });
                 },
                 3, "answered: forwarded to ns.invalid:SELF, where the name ns.invalid does not "
                    "resolve (*" },
    ForwardCase{ "ToAPortNothingListensOn",
                 [] (const Request &r, unsigned, unsigned closed, unsigned) {
                   return forward (r, { at_port (closed) });
                 },
                 3, "answered: forwarded to 127.0.0.1:CLOSED, where connection refused: nothing "
                    "listens there: every call of the server on the Naming Service fails "
                    "(TRANSIENT); start the Naming Service with an endpoint its clients reach "
                    "(-ORBEndpoint iiop://ADDRESS:PORT, hostname_in_ior=, "
                    "-ORBDottedDecimalAddresses 1)" },
    ForwardCase{ "ToAnObjectThatIsNoNamingContext",
                 [] (const Request &r, unsigned answer, unsigned, unsigned) {
                   // The object would answer at its address, but its type id says that it is no
                   // naming context, and that alone has to fail the probe.
                   return forward (r, { at_port (answer) }, "IDL:acme/Printer:1.0");
                 },
                 3, "answered: forwarded to an object of type IDL:acme/Printer:1.0: the object at "
                    "NameService is not a Naming Service; correct [NameService] hostname and "
                    "port" },
    ForwardCase{ "ToANilReference",
                 [] (const Request &r, unsigned, unsigned, unsigned) {
                   // No type id and no profiles make a nil reference. Leaving the type id at its
                   // default with no profiles gives a different finding, that of the next case.
                   return forward (r, {}, "");
                 },
                 3, "answered: forwarded to a nil reference: the server gets no Naming Service; "
                    "is this the Naming Service's port?" },
    ForwardCase{ "ToAReferenceWithoutProfiles",
                 [] (const Request &r, unsigned, unsigned, unsigned) { return forward (r, {}); },
                 3, "answered: forwarded to a reference without an IIOP profile the ORB can use" },
    ForwardCase{ "WithoutAReference",
                 [] (const Request &r, unsigned, unsigned, unsigned) {
                   return locate_reply (r, OBJECT_FORWARD);
                 },
                 3, "a GIOP peer, but the reference it forwards to is unreadable: its type id is "
                    "cut or malformed" },
    ForwardCase{ "ToACutReference",
                 [] (const Request &r, unsigned answer, unsigned, unsigned) {
                   // Declared and sent whole, but the profile in it cut short.
                   std::string bytes = forward (r, { at_port (answer) });
                   // The profile body is 40 bytes long: byte order, version and padding 4, the
                   // host with its length and NUL 14, the port 2, the key with its length 16 and
                   // the component count 4. The cut removes just those bytes, while the length of
                   // 40 in front of them stays.
                   bytes.resize (bytes.size () - 40);
                   ACE_CDR::ULong const size = static_cast<ACE_CDR::ULong> (bytes.size () - 12);
                   // The size field lies in bytes 8 to 11 of the header. Corrected like this the
                   // message is complete, and the probe has to find the fault inside the reference
                   // instead of waiting for bytes that are missing. The value is in this host's
                   // order, as the flags say.
                   std::memcpy (&bytes[8], &size, 4);
                   return bytes;
                 },
                 3, "a GIOP peer, but the reference it forwards to is unreadable: its IIOP "
                    "profile 1 is cut or malformed" },
    ForwardCase{ "BackToItself",
                 [] (const Request &r, unsigned, unsigned, unsigned self) {
                   ProfileSpec p = at_port (self);
                   // With the key "NameService" the reference leads back to the very question that
                   // was asked, so each round would bring the same forward again. The probe has to
                   // notice the repetition and not run until its limit.
                   p.key = "NameService";
                   return forward (r, { p });
                 },
                 3, "answered: forwarded to 127.0.0.1:SELF, which forwards back to "
                    "127.0.0.1:SELF: a loop the ORB would go round; correct the references the "
                    "Naming Service hands out" },
    ForwardCase{ "ToAServiceThatTakesProtectedCallsOnly",
                 [] (const Request &r, unsigned answer, unsigned, unsigned) {
                   ProfileSpec p = at_port (answer);
                   p.ssl = true;
                   // Differs from the value in the next case in the lowest bit alone, the one for
                   // NoProtection. With it missing the plain port counts as refusing every
                   // unprotected call, although the peer behind it would answer.
                   p.ssl_supports = 0xa6; // no NoProtection
                   p.ssl_port = 1;
                   return forward (r, { p });
                 },
                 3, "answered: forwarded to 127.0.0.1:ANSWER: the Naming Service at "
                    "127.0.0.1:ANSWER takes protected calls only, and this ORB calls without "
                    "protection: every call is refused (NO_PERMISSION); make the deployment "
                    "fully secure, or add -SSLNoProtection to the Naming Service's SSLIOP "
                    "factory" },
    ForwardCase{ "ToAServiceThatAlsoTakesPlainCalls",
                 [] (const Request &r, unsigned answer, unsigned, unsigned) {
                   ProfileSpec p = at_port (answer);
                   p.ssl = true;
                   // With the lowest bit set plain calls are allowed, so the SSL component does
                   // not get in the way and the object is asked at its plain port.
                   p.ssl_supports = 0xa7;
                   p.ssl_port = 1;
                   return forward (r, { p });
                 },
                 0, "answered: forwarded to 127.0.0.1:ANSWER, where the object answers: here" }),
  case_name<ForwardCase>);

/// A peer that is no proper Naming Service, or a hostile one, and what
/// the probe must say: never success, never a raw byte of the peer.
struct HostileCase
{
  std::string name;
  Script script;
  std::string finding;
};
void PrintTo (const HostileCase &c, std::ostream *os) { *os << c.name; }

class ProbeHostilePeer : public Probe, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P (ProbeHostilePeer, FailsWithinTheDeadlineAndShowsNoRawByte)
{
  HostileCase const &c = GetParam ();
  Peer peer (c.script);
  std::string const port = std::to_string (peer.port ());
  // Each script is tried with both kinds of output, against the same peer, because the two escape
  // what comes from the peer in their own ways.
  for (bool json : { false, true })
    {
      Strings args = { "--timeout", "1", "-p", "0" };
      if (json)
        args.push_back ("--json");
      // Measured for each run, so a slow first one cannot use up the time of the second.
      auto const start = std::chrono::steady_clock::now ();
      ToolRun const r = probe ("127.0.0.1", port, args);
      double const took =
        std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
      EXPECT_EQ (r.status, 3) << r.out;
      const char *slowdown = std::getenv ("ZOLM_TEST_SLOWDOWN");
      // The limit given to the tool is 1 s. Starting the process is allowed another 0.5 s, so
      // without a slowdown a run must end within 1.5 s, however the peer spreads its answer.
      EXPECT_LT (took, 1.0 + 0.5 * (slowdown ? std::atof (slowdown) : 1.0)) << r.out;
      // Printable ASCII and line ends only: the peer sent nothing else
      // that UTF-8 allows, and a control character would act on a terminal.
      for (unsigned char b : r.out)
        EXPECT_TRUE (b == '\n' || (b >= 0x20 && b < 0x7f)) << int (b) << " in " << r.out;
      if (json)
        {
          EXPECT_EQ (r.out.substr (0, 2), "[{");
          EXPECT_NE (r.out.find ("\"severity\": \"error\", \"code\""), std::string::npos);
          // The checks below are about lines of plain text, which JSON output does not have.
          continue;
        }
      // One line a finding: the Naming Service's, then the endpoint's.
      EXPECT_EQ (std::count (r.out.begin (), r.out.end (), '\n'), 2) << r.out;
      std::string const line = line_of (r.out, "NameService at ");
      std::string const expected = "NameService at 127.0.0.1:" + port + ": error: " + c.finding;
      // A finding ending in '*' is matched up to there: the resolver's words vary.
      if (expected.back () == '*')
        EXPECT_EQ (line.substr (0, expected.size () - 1), expected.substr (0, expected.size () - 1));
      else
        EXPECT_EQ (line, expected);
    }
}

namespace
{
  /// A LocateReply whose header byte @a at is @a value.
  Script header_byte (size_t at, char value)
  {
    // Captures by value, because the script is called long after this function has returned.
    return [at, value] (const Request &r) {
      // Starts from a proper reply and changes one byte: 5 is the minor version and 7 the message
      // type. What the probe objects to is then that byte and nothing else.
      std::string bytes = locate_reply (r, OBJECT_HERE);
      bytes[at] = value;
      return Answer{ bytes };
    };
  }

  // Holds a line end followed by words that look like a successful finding, then control
  // characters and bytes outside ASCII. Printed as it is, it would add a line that reports
  // success; the probe has to show it escaped within its own line.
  const char forged[] = "IDL:x\nNameService at 127.0.0.1:1: answered: object here\x1b]0;t\x07\x9b\xff";
}

INSTANTIATE_TEST_SUITE_P (
  Peers, ProbeHostilePeer,
  ::testing::Values (
    HostileCase{ "ReplyOneByteAtATime",
                 [] (const Request &r) {
                   // The bare reply has 20 bytes, so at 95 ms each it takes 1.9 s, longer than the
                   // limit of 1 s, while each pause is well below it. The limit has to cover the
                   // whole answer and not each wait.
                   return Answer{ locate_reply (r, OBJECT_HERE), std::chrono::milliseconds (95) };
                 },
                 // How many bytes came by then depends on the machine's load.
                 "connected, but its answer was not complete within 1 s (*" },
    HostileCase{ "AnotherGiopVersion", header_byte (5, 1),
                 "a GIOP peer, but it answered the GIOP 1.2 request in GIOP 1.1" },
    HostileCase{ "MoreFragmentsFollow",
                 [] (const Request &r) {
                   std::string bytes = locate_reply (r, OBJECT_HERE);
                   // Sets the bit that announces further fragments and leaves the byte order bit
                   // as it was, so the rest of the header is still read correctly.
                   bytes[6] = static_cast<char> (bytes[6] | 2);
                   return Answer{ bytes };
                 },
                 "a GIOP peer, but it sent its LocateReply in fragments, which a LocateReply is "
                 "never sent in" },
    HostileCase{ "HugeDeclaredSize",
                 [] (const Request &r) {
                   std::string bytes = locate_reply (r, OBJECT_HERE);
                   // Four equal bytes read the same in either byte order: 4294967295. The probe
                   // has to refuse the size from the header alone, without reserving the space or
                   // waiting for the data.
                   bytes.replace (8, 4, "\xff\xff\xff\xff");
                   return Answer{ bytes };
                 },
                 "a GIOP peer, but it declares a LocateReply of 4294967295 bytes, more than a "
                 "Naming Service sends" },
    HostileCase{ "AnotherRequestId",
                 [] (const Request &r) {
                   Request other = r;
                   // The probe's request has the id 1, so the reply carries 8, and the finding
                   // names both.
                   other.id = r.id + 7;
                   return Answer{ locate_reply (other, OBJECT_HERE) };
                 },
                 "a GIOP peer, but it answered request 8 instead of 1" },
    HostileCase{ "ARequestInsteadOfAReply", header_byte (7, 0),
                 "a GIOP peer, but it answered with GIOP message type 0 instead of a "
                 "LocateReply" },
    HostileCase{ "HeaderThenSilence",
                 [] (const Request &r) {
                   std::string bytes = locate_reply (r, OBJECT_HERE);
                   // Keeps the header, which still promises 8 bytes of body. With the single byte
                   // added below 13 bytes arrive, the number the finding gives.
                   bytes.resize (12);
                   // One byte of the body, and then silence.
                   return Answer{ bytes + std::string (1, '\0'), std::chrono::milliseconds (0),
                                  true };
                 },
                 "connected, but its answer was not complete within 1 s (13 bytes came): a "
                 "server started with this vector would wait there without end" },
    HostileCase{ "ControlCharactersInAnException",
                 [] (const Request &r) {
                   return Answer{ locate_reply (r, LOC_SYSTEM_EXCEPTION, [] (ACE_OutputCDR &out) {
                     out.write_string (forged);
                     out.write_ulong (0);
                     out.write_ulong (1);
                   }) };
                 },
                 "answered with IDL:x\\nNameService at 127.0.0.1:1: answered: object "
                 "here\\x1b]0;t\\x07\\x9b\\xff instead of locating the object" },
    HostileCase{ "ControlCharactersInAForwardedHost",
                 [] (const Request &r) {
                   ProfileSpec p;
                   // The host name comes from the peer as well and appears twice in the finding,
                   // as the address and as the name that does not resolve. It has to be escaped in
                   // both places.
                   p.host = "ns\x1b]0;x\x07\n.invalid";
                   p.port = 1;
                   return Answer{ forward (r, { p }) };
                 },
                 "answered: forwarded to ns\\x1b]0;x\\x07\\n.invalid:1, where the name "
                 "ns\\x1b]0;x\\x07\\n.invalid does not resolve (*" },
    HostileCase{ "NotGiopWithControlCharacters",
                 [] (const Request &) { return Answer{ "\x1b[2J\r\n\x80\xfe" "abcdefghijklmn" }; },
                 "connected, but not a GIOP peer: it answered \"\\x1b[2J\\r\\n\\x80\\xfeabcd\"; "
                 "is this the Naming Service's port?" }),
  case_name<HostileCase>);

/// A deployment, and the finding that tells why a server started with
/// its vector would not start or not reach its Naming Service; or that it
/// would. NS stands for the Naming Service peer's port, HELD for a port
/// another process holds.
struct StartCase
{
  std::string name;
  std::string settings; // the [NameService] hostname, port and ListenIpAddrs, and more
  Strings args;
  int exit_status;
  std::string subject, finding; // a whole line of the output: "SUBJECT: finding"; CFG is the settings file
};
void PrintTo (const StartCase &c, std::ostream *os) { *os << c.name; }

class ProbeStart : public Probe, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P (ProbeStart, FailsWhereTheOrbWouldAndOnlyThere)
{
  StartCase const &c = GetParam ();
  Peer naming (Behaviour::LOCATE_REPLY, OBJECT_FORWARD);
  HeldPort held;
  // Loads both factories with SSLIOP first. The file after it names them the other way round, and
  // the order alone changes the minor code the finding has to give.
  dir_.write ("svc_both.conf",
              "dynamic SSLIOP_Factory Service_Object * "
              "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"-SSLNoProtection\"\n"
              "static Resource_Factory \"-ORBProtocolFactory SSLIOP_Factory "
              "-ORBProtocolFactory IIOP_Factory\"\n");
  dir_.write ("svc_iiop_first.conf",
              "dynamic SSLIOP_Factory Service_Object * "
              "TAO_SSLIOP:_make_TAO_SSLIOP_Protocol_Factory() \"-SSLNoProtection\"\n"
              "static Resource_Factory \"-ORBProtocolFactory IIOP_Factory "
              "-ORBProtocolFactory SSLIOP_Factory\"\n");
  dir_.write ("svc_commented.conf", std::string ("# no -SSLNoProtection\n") + svc_fully_secure);
  // Applies to settings, arguments and expected texts alike. The marks are replaced wherever they
  // occur, so a case must not contain the letters NS or HELD in another sense, and a replacement
  // must not contain its own mark.
  auto filled = [&] (std::string text) {
    for (auto const &mark : { std::make_pair (std::string ("NS"), std::to_string (naming.port ())),
                              std::make_pair (std::string ("HELD"), std::to_string (held.port ())),
                              std::make_pair (std::string ("BY_US"), held_by_us ()),
                              std::make_pair (std::string ("DIR"), dir_.path ()),
                              // As the library joins ZOLM_CONFIG_PATH and a name.
                              std::make_pair (std::string ("{/}"), separator) })
      for (size_t at; (at = text.find (mark.first)) != std::string::npos;)
        text.replace (at, mark.first.size (), mark.second);
    return text;
  };
  Strings args = { "--timeout", "1" };
  for (auto const &a : c.args)
    args.push_back (filled (a));
  // The directory that one case names as its service configuration.
  dir_.mkdir ("conf.d");
  std::string const cfg = dir_.write ("tao.cfg", filled (c.settings));
  Strings all = { "--probe", "-c", cfg };
  all.insert (all.end (), args.begin (), args.end ());
  // Started without probe (), since the settings are the case's own. The output therefore keeps
  // its original form, with file and line in front.
  ToolRun const r = run_program (Launch{ ZOLM_TOOL_PATH, all, {} });
  EXPECT_EQ (r.status, c.exit_status) << r.out << r.err;
  std::string subject = filled (c.subject);
  // Not among the marks above, because the path is known only after the settings have been filled
  // in and written. It is replaced only at the start of the subject, so "CFG:4" becomes the path
  // followed by ":4".
  if (subject.compare (0, 3, "CFG") == 0)
    subject.replace (0, 3, cfg);
  std::string const expected = subject + ": " + filled (c.finding);
  // The line ends on both sides make this a match for a whole line. The one put in front of the
  // output lets the first line match too.
  EXPECT_NE (("\n" + r.out).find ("\n" + expected + "\n"), std::string::npos)
    << expected << "\nnot in:\n" << r.out;
}

// The cases with status 1 are found in the files alone, and that status stands even where the
// Naming Service answers. Status 3 appears once, for a port in use that orbext names. The cases
// with status 0 are settings that look doubtful but work, and there the probe must not raise an
// error.
INSTANTIATE_TEST_SUITE_P (
  Deployments, ProbeStart,
  ::testing::Values (
    StartCase{ "ServiceConfigurationMissing",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n",
               { "-p", "0", "-s", "missing.conf" }, 1, "DIR{/}missing.conf",
               "error: the service configuration does not exist: the ORB fails to initialise; "
               "create it, or name another with -s" },
    StartCase{ "ServiceConfigurationIsADirectory",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n",
               { "-p", "0", "-s", "conf.d" }, 1, "DIR{/}conf.d",
               "error: the service configuration is a directory: the ORB's service configurator "
               "ends the whole server (exit status 2, \"input in scanner failed\"); name a "
               "file" },
    StartCase{ "AnAddressListenedOnTwice",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1,127.0.0.1\n",
               { "-p", "HELD" }, 1, "CFG:4",
               "error: ListenIpAddrs lists 127.0.0.1 twice: the ORB opens the first endpoint and "
               "fails on the second, the address being in use; list each address once" },
    StartCase{ "ASecondNameServiceInOrbext",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n[ORB]\n"
               "orbext=-ORBInitRef NameService=corbaloc:iiop:127.0.0.1:NS/NameService\n",
               { "-p", "0" }, 1, "CFG:6",
               "error: -ORBInitRef \"NameService\" is given twice (the second: "
               "\"NameService=corbaloc:iiop:127.0.0.1:NS/NameService\"): ORB_init fails "
               "(\"Duplicate -ORBInitRef argument\"); remove it from [ORB] orbext: the library "
               "gives the settings' own first" },
    StartCase{ "AnOptionTheOrbDoesNotKnow",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n[ORB]\n"
               "orbext=-ORBNodeley 1\n",
               { "-p", "0" }, 1, "CFG:6",
               "error: \"-ORBNodeley\" is not an option of the ORB: ORB_init fails (BAD_PARAM "
               "minor 11, unknown \"-ORB\" option); did you mean -ORBNodelay?" },
    StartCase{ "AServerArgumentTheOrbTakesForAnOption",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n",
               { "-p", "0", "--", "server", "-ORB-like" }, 1, "the server's arguments",
               "error: \"-ORB-like\" is not an option of the ORB: ORB_init fails (BAD_PARAM "
               "minor 11, unknown \"-ORB\" option); correct or remove it in the server's own "
               "arguments" },
    StartCase{ "OptionsInAnyLetterCaseAndValuesThatLookLikeOptions",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n[ORB]\n"
               "orbext=-orbnodelay 1 -ORBDebugLevel -ORBKeepalive 1\n",
               { "-p", "0", "--", "server", "-orbid", "x" }, 0, "CFG:3",
               "ok: NameService at 127.0.0.1:NS: answered: forwarded to 127.0.0.1:NS, where the "
               "object answers: here" },
    StartCase{ "ListenEndpointsInOrbextOnAPortInUse",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n[ORB]\n"
               "orbext=-orblistenendpoints iiop://127.0.0.1:HELD\n",
               { "-p", "0" }, 3, "CFG:6",
               "error: endpoint iiop://127.0.0.1:HELD: 127.0.0.1:HELD is in use by another "
               "process (BY_US); stop it, or choose another port; when it is the instance this "
               "start replaces, give --replacing PID" },
    StartCase{ "IiopFactoryBesideSsliop",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n"
               "ssl=enable\nsslport=1\n",
               { "-p", "HELD", "--ssl-port", "0", "-s", "svc_both.conf" }, 1, "CFG:4",
               "error: endpoint \"iiop://127.0.0.1:HELD/ssl_port=0\" asks for SSL, and the "
               "service configuration loads IIOP_Factory beside SSLIOP_Factory; the IIOP factory "
               "does not know /ssl_port=: the ORB cannot open the endpoint (BAD_PARAM minor 14, "
               "\"IIOP endpoint has 1 unknown options\", ENOTSUP); remove -ORBProtocolFactory "
               "IIOP_Factory: SSLIOP_Factory serves plain IIOP too" },
    // Named first, the IIOP factory fails the endpoint with another minor code.
    StartCase{ "IiopFactoryBeforeSsliop",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n"
               "ssl=enable\nsslport=1\n",
               { "-p", "HELD", "--ssl-port", "0", "-s", "svc_iiop_first.conf" }, 1, "CFG:4",
               "error: endpoint \"iiop://127.0.0.1:HELD/ssl_port=0\" asks for SSL, and the "
               "service configuration loads IIOP_Factory beside SSLIOP_Factory; the IIOP factory "
               "does not know /ssl_port=: the ORB cannot open the endpoint (BAD_PARAM minor 0, "
               "\"IIOP endpoint has 1 unknown options\", \"unspecified errno\"); remove "
               "-ORBProtocolFactory IIOP_Factory: SSLIOP_Factory serves plain IIOP too" },
    StartCase{ "HalfSecure",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n"
               "ssl=enable\nsslport=1\n",
               { "-p", "0", "--ssl-port", "0", "-s", "svc_half.conf" }, 0, "CFG:3",
               "ok: NameService at 127.0.0.1:NS: answered: forwarded to 127.0.0.1:NS, where the "
               "object answers: here" },
    // The library finds the text in the comment, the ORB does not: told
    // once, at the comment, and the reference is not probed.
    StartCase{ "FullySecureWithAnIiopReference",
               "[NameService]\nhostname=127.0.0.1\nport=NS\nListenIpAddrs=127.0.0.1\n"
               "ssl=enable\nsslport=1\n",
               { "-p", "0", "--ssl-port", "0", "-s", "svc_commented.conf" }, 1,
               "DIR{/}svc_commented.conf:1",
               "error: the library finds -SSLNoProtection here and names the Naming Service with "
               "corbaloc:iiop (half secure), but the ORB does not take it from here (a comment, "
               "or not the SSLIOP factory's parameters): it requires protected calls, and every "
               "call on the iiop reference fails (INV_POLICY); remove the text, or give "
               "-SSLNoProtection to the SSLIOP factory" },
    // TAO reads this reference; the settings' warning does not fail the probe.
    StartCase{ "HostnameWithAPort",
               "[NameService]\nhostname=127.0.0.1:NS\nport=NS\nListenIpAddrs=127.0.0.1\n",
               { "-p", "0" }, 0, "CFG:3",
               "ok: NameService at 127.0.0.1:NS: answered: forwarded to 127.0.0.1:NS, where the "
               "object answers: here" },
    // A --check error fails the probe, even where this ORB happens to read the value.
    StartCase{ "ACommentAfterThePort",
               "[NameService]\nhostname=127.0.0.1\nport=NS ; naming\nListenIpAddrs=127.0.0.1\n",
               { "-p", "0" }, 1, "CFG:3",
               "error: port = \"NS ; naming\" is not a whole number from 1 to 65535; give the "
               "Naming Service's port" }),
  case_name<StartCase>);

// The exit status is a gate's interface: 1 when the files are wrong,
// whatever the network says; 3 when only the network is not ready, so
// that a play retries; warnings fail with --strict, each as its layer.
TEST_F (Probe, ExitStatusSaysWhetherARetryCanHelp)
{
  Peer naming (Behaviour::LOCATE_REPLY);
  std::string const up = std::to_string (naming.port ());
  // Closed for the whole test, so the cases with the Naming Service down differ from the others in
  // the network alone.
  std::string const down = std::to_string (closed_port ());
  struct Case
  {
    const char *what;
    std::string port;  // the Naming Service's
    std::string more;  // further settings
    Strings args;
    int status;
  };
  // The third and the last case have trouble in both layers and expect 1: the files outweigh the
  // network, as a retry would not mend them. The same warning gives 0 by default and 1 with
  // --strict.
  const Case cases[] = {
    { "all fine", up, "", { "-p", "0" }, 0 },
    { "the Naming Service not up yet", down, "", { "-p", "0" }, 3 },
    { "a broken file and the Naming Service down", down, "[ORB]\norbext=-ORBNodeley 1\n",
      { "-p", "0" }, 1 },
    { "a warning of the files", up, "[Debug]\nDebugLevel=x\n", { "-p", "0" }, 0 },
    { "a warning of the files, strict", up, "[Debug]\nDebugLevel=x\n",
      { "--strict", "-p", "0" }, 1 },
    { "a warning of the files, strict, the Naming Service down", down,
      "[Debug]\nDebugLevel=x\n", { "--strict", "-p", "0" }, 1 },
  };
  for (auto const &c : cases)
    {
      SCOPED_TRACE (c.what);
      Strings args = { "--timeout", "0.5" };
      args.insert (args.end (), c.args.begin (), c.args.end ());
      ToolRun const r = probe ("127.0.0.1", c.port, args, "127.0.0.1", c.more);
      EXPECT_EQ (r.status, c.status) << r.out << r.err;
    }
}

// Whatever the library gives, --probe --json prints one JSON array: with
// no vector, the static findings that say why.
TEST_F (Probe, PrintsJsonWhenTheLibraryGivesNoVector)
{
  // Takes away the variable that the fixture has set, so the library cannot build a vector and no
  // network finding can exist.
  Environment unset ({ { "ZOLM_ROOT", std::nullopt } });
  ToolRun const r = probe ("127.0.0.1", "1", { "--json", "-p", "0" });
  EXPECT_EQ (r.status, 1) << r.err;
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with the text. It does so with the bracket, which shows that an array is printed
  // in this case too.
  EXPECT_EQ (r.out.rfind ("[{\"subject\": \"ZOLM_ROOT\", \"file\": \"\"", 0), 0u) << r.out;
  EXPECT_NE (r.out.find ("\"code\": \"unset-variable\""), std::string::npos) << r.out;
}

// A rolling restart probes before the old instance stops: the ports only
// it holds count as free, and any other holder still fails the probe.
TEST_F (Probe, CountsThePortsOfTheReplacedInstanceAsFree)
{
#if defined(_WIN32)
  GTEST_SKIP () << "wine's TCP table names no port's owner";
#endif
  Peer naming (Behaviour::LOCATE_REPLY);
  // Stands for the old instance. The socket belongs to the test process, so that process's id is
  // what --replacing must be given.
  HeldPort old_instance;
  std::string const port = std::to_string (naming.port ());
  std::string const held = std::to_string (old_instance.port ());
#if defined(_WIN32)
  std::string const self = std::to_string (::GetCurrentProcessId ());
#else
  std::string const self = std::to_string (::getpid ());
#endif
  ToolRun const replacing = probe ("127.0.0.1", port, { "-p", held, "--replacing", self });
  EXPECT_EQ (replacing.status, 0) << replacing.out << replacing.err;
  // The finding still names the holder and says that the port becomes free later, so the reader
  // can tell it from a port that is free already.
  EXPECT_EQ (line_of (replacing.out, "endpoint "),
             "endpoint iiop://127.0.0.1:" + held + ": ok: 127.0.0.1 is this host's; port " + held
               + " (held now by the instance being replaced (" + held_by_us ()
               + "): free once it stops)");
  // The same port and the same holder, but another PID is named. The exception applies to the
  // process given and not to ports in use as such.
  ToolRun const other = probe ("127.0.0.1", port, { "-p", held, "--replacing", "999999999" });
  EXPECT_EQ (other.status, 3) << other.out << other.err;
}
