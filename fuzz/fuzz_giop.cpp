// libFuzzer target: bytes from the network as --probe reads them, a
// LocateReply with the reference it may forward to, or a reference alone.
//
// Input: one byte, then the bytes. That byte below 0x80: a LocateReply to
// request 1 sent in GIOP 1.(byte % 3); 0x80 and above: a CDR reference in
// the byte order of its bit 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "probe/Giop.h"
#include "text/JsonText.h"
#include "text/PrintableText.h"

using namespace tao_args;

namespace
{
  void check (bool condition, const char *what)
  {
    if (!condition)
      {
        std::fprintf (stderr, "fuzz_giop: %s\n", what);
        std::abort ();
      }
  }

  // Whatever a peer sent, as the tool shows it: no byte that acts on a terminal.
  void check_shown (const std::string &peer)
  {
    for (unsigned char c : printable (peer))
      check (c >= 0x20 && c != 0x7f, "a control byte shown raw");
    std::string const json = json_string (peer);
    for (size_t i = 0; i < json.size (); i += utf8_sequence (json, i))
      check (utf8_sequence (json, i) > 0, "JSON text that is not UTF-8");
  }

  void check_ior (const giop::Ior &ior)
  {
    check_shown (ior.type_id);
    for (auto const &p : ior.profiles)
      {
        check (p.major == 1 && p.minor <= 2, "a profile of a version the ORB does not read");
        check (p.address.port <= 65535 && p.ssl_port <= 65535, "a port past 65535");
        check_shown (p.address.host);
        check_shown (p.key);
        for (auto const &a : p.alternates)
          check_shown (a.host);
      }
  }
}

extern "C" int
LLVMFuzzerInitialize (int *, char ***)
{
  return 0;
}

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  if (size == 0)
    return 0;
  unsigned char const mode = data[0];
  std::string const bytes (reinterpret_cast<const char *> (data + 1), size - 1);
  if (mode >= 0x80)
    {
      giop::Ior ior;
      std::string why;
      if (giop::read_ior (bytes.data (), bytes.size (), mode & 1, ior, why))
        check_ior (ior);
      else
        check (!why.empty (), "a refused reference without a reason");
      return 0;
    }
  auto const minor = static_cast<ACE_CDR::Octet> (mode % 3);
  giop::Reply const r = giop::read_locate_reply (bytes, 1, minor);
  if (r.kind != giop::Reply::LOCATE_REPLY)
    {
      check (r.kind != giop::Reply::MALFORMED || !r.why.empty (),
             "a malformed reply without a reason");
      return 0;
    }
  // Success only for the whole LocateReply to this request.
  check (bytes.size () >= giop::header_size + r.header.size, "a reply judged before it was whole");
  check (r.header.size <= giop::largest_reply, "a reply larger than any LocateReply");
  check (r.header.minor == minor && r.header.major == 1, "a reply of another version");
  check ((r.header.flags & 2) == 0 || minor == 0, "a fragment taken as a whole reply");
  check (r.status <= giop::LOC_NEEDS_ADDRESSING_MODE, "an unknown status taken");
  check_shown (r.exception_id);
  check_ior (r.forward);
  return 0;
}
