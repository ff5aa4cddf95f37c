/*
 * Splits a corbaloc reference at the first '/' after its scheme into an address list and an object
 * key, then reads each address into protocol, host, port and GIOP minor version. parse_corbaloc
 * drives this: read_address fills one address and returns a reason or an empty string, and
 * unescaped decodes the key. A bad address does not stop the loop; it keeps its own reason, and
 * the first such reason becomes the reference's. A refused address may be only partly filled, so
 * look at its why before its other fields.
 */
#include "model/Corbaloc.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "ace/INET_Addr.h"

#include "text/AddressText.h"
#include "SettingsTable.h"

namespace tao_args
{

namespace
{
  // "a%20b" becomes "a b". Decoded text is not scanned again, so "%2541" gives "%41", and an
  // incomplete or non-hex escape such as "%4" or "%zz" is copied as it stands.
  std::string unescaped (const std::string &key)
  {
    std::string out;
    for (size_t i = 0; i < key.size (); ++i)
      if (key[i] == '%' && i + 2 < key.size ()
          && std::isxdigit (static_cast<unsigned char> (key[i + 1]))
          && std::isxdigit (static_cast<unsigned char> (key[i + 2])))
        {
          out += static_cast<char> (std::stoi (key.substr (i + 1, 2), 0, 16));
          i += 2;
        }
      else
        out += key[i];
    return out;
  }

  // One address of the list into @a a; empty, or why TAO cannot read it.
  std::string read_address (const std::string &item, CorbalocAddress &a)
  {
    size_t const colon = item.find (':');
    if (colon == std::string::npos)
      return "no protocol: write corbaloc:iiop:HOST:PORT/KEY";
    // Whatever precedes the first ':' counts as the protocol: ":ns1:2809" means iiop, while
    // "ns1:2809" is refused because "ns1" is taken for a protocol.
    a.protocol = zolm::lower_case (item.substr (0, colon));
    if (a.protocol.empty ())
      a.protocol = "iiop";
    if (a.protocol != "iiop" && a.protocol != "ssliop")
      return "the protocol \"" + a.protocol + "\" is not one the probe follows (iiop, ssliop)";
    std::string rest = item.substr (colon + 1);
    size_t const at = rest.find ('@');
    if (at != std::string::npos)
      {
        std::string const version = rest.substr (0, at);
        rest = rest.substr (at + 1);
        // "1.1@" gives minor 1 and "1.5@" is capped at 2; text of another form before the '@' is
        // dropped and leaves the default.
        if (version.size () == 3 && version[0] == '1' && version[1] == '.' && version[2] >= '0'
            && version[2] <= '9')
          a.minor = static_cast<ACE_CDR::Octet> (std::min (version[2] - '0', 2));
      }
    // The host ends at its first ':', or after its ']'.
    size_t host_end = 0;
    // The brackets keep the address's own colons from being taken for the port's: "[::1]:2809"
    // gives host "::1" and port 2809.
    if (!rest.empty () && rest[0] == '[')
      {
        size_t const close = rest.find (']');
        if (close == std::string::npos)
          return "an IPv6 address without its closing ']'";
        a.host = rest.substr (1, close - 1);
        host_end = close + 1;
        if (host_end < rest.size () && rest[host_end] != ':')
          return "text after the IPv6 address: write [ADDRESS]:PORT";
      }
    else
      {
        // Without a ':' find returns npos, the largest size_t, so min picks the length and the
        // host is all of the text.
        host_end = std::min (rest.find (':'), rest.size ());
        a.host = rest.substr (0, host_end);
      }
    if (a.host.empty ())
      return "no host";
    // "HOST" and "HOST:" both give an empty port here, and so the default one.
    std::string const port = host_end < rest.size () ? rest.substr (host_end + 1) : "";
    if (port.empty ())
      {
        a.port = corbaloc_default_port;
        a.default_port = true;
      }
    else if (port.find_first_not_of ("0123456789") == std::string::npos)
      // TAO takes the number as the 16 bits of a port.
      a.port = static_cast<unsigned> (std::strtoul (port.substr (0, 9).c_str (), 0, 10) % 65536);
    else
      {
        // What is not digits TAO gives to ACE to read as an address.
        ACE_INET_Addr read;
        if (read.string_to_addr (port.c_str ()) != 0)
          return "the port \"" + port + "\" is not a number from 1 to 65535";
        a.port = read.get_port_number ();
        a.port_text = port;
      }
    // Catches a written 0 and also a number that wrapped to it: 65536 is refused here, while 70000
    // passes as 4464.
    if (a.port == 0)
      return "the port is 0";
    return std::string ();
  }
}

bool
parse_corbaloc (const std::string &reference, Corbaloc &corbaloc, std::string &why)
{
  std::string const scheme = "corbaloc:";
  if (zolm::lower_case (reference.substr (0, scheme.size ())) != scheme)
    {
      why = "not a corbaloc reference";
      return false;
    }
  size_t const slash = reference.find ('/', scheme.size ());
  Corbaloc c;
  why.clear ();
  // Without a slash the subtraction starts from npos and is still a huge count, which substr cuts
  // at the end of the text.
  std::string const list = reference.substr (scheme.size (), slash - scheme.size ());
  if (slash == std::string::npos)
    {
      // The ORB asks for the object id it resolves.
      c.key = "NameService";
      c.key_given = false;
    }
  else
    c.key = unescaped (reference.substr (slash + 1));
  for (std::string const &item : pieces_between (list, ','))
    {
      CorbalocAddress a;
      a.why = read_address (item, a);
      if (why.empty () && !a.why.empty ())
        why = a.why;
      c.addresses.push_back (a);
    }
  // Handed over even when an address was refused, so the caller can look at each one; only a wrong
  // scheme leaves corbaloc untouched.
  corbaloc = c;
  return why.empty ();
}
}
