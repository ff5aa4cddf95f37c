/*
 * Splits a listen option's value at ';' and takes each part apart into protocol, version,
 * addresses and options. read_endpoints hands each part that is not empty to read_one, which
 * passes what follows the first '/' to read_options before it reads the addresses. A bad part does
 * not stop the rest: its reason goes into that endpoint's why and the next part is read.
 * Endpoint::ports works from the port and portspan stored here.
 */
#include "model/Endpoint.h"

#include "text/AddressText.h"
#include "SettingsTable.h"

namespace tao_args
{

namespace
{
  // The largest port span TAO's IIOP acceptor takes.
  const unsigned longest_span = 65535;

  void read_options (const std::string &list, Endpoint &e)
  {
    for (size_t start = 0; start < list.size ();)
      {
        size_t end = list.find ('&', start);
        if (end == std::string::npos)
          end = list.size ();
        std::string const option = list.substr (start, end - start);
        // After the last option end is the list's size, so start passes it and the loop ends. Two
        // '&' in a row give an empty option, which is skipped.
        start = end + 1;
        if (option.empty ())
          continue;
        size_t const equals = option.find ('=');
        // Without a '=' equals is npos, and substr takes the whole option as the name.
        std::string const name = option.substr (0, equals);
        std::string const value = equals == std::string::npos ? "" : option.substr (equals + 1);
        unsigned number = 0;
        if (name == "ssl_port")
          {
            if (!port_number (value, number))
              e.why = "the SSL port \"" + value + "\" is not a number from 0 to 65535";
            else
              e.ssl_port = number;
          }
        else if (name == "portspan")
          {
            if (!port_number (value, number) || number == 0 || number > longest_span)
              e.why = "the port span \"" + value + "\" is not a number from 1 to 65535";
            else
              e.portspan = number;
          }
        else if (name == "hostname_in_ior")
          e.hostname_in_ior = value;
        else if (name != "reuse_addr")
          e.unknown_options.push_back (name);
      }
  }

  Endpoint read_one (const std::string &text)
  {
    Endpoint e;
    e.text = text;
    size_t const scheme = text.find ("://");
    if (scheme == std::string::npos)
      {
        e.why = "has no PROTOCOL:// before the address";
        return e;
      }
    e.protocol = zolm::lower_case (text.substr (0, scheme));
    if (e.protocol != "iiop")
      {
        e.why = "is not an iiop endpoint";
        return e;
      }
    std::string rest = text.substr (scheme + 3);
    size_t const slash = rest.find ('/');
    std::string list = rest.substr (0, slash);
    if (slash != std::string::npos)
      read_options (rest.substr (slash + 1), e);
    size_t const at_sign = list.find ('@');
    if (at_sign != std::string::npos)
      {
        e.version = list.substr (0, at_sign);
        list = list.substr (at_sign + 1);
      }
    for (std::string const &one : pieces_between (list, ','))
      {
        EndpointAddress a;
        std::string port_text, why;
        if (!split_host_port (one, a.host, port_text, why, "iiop://[ADDRESS]:PORT"))
          {
            // The first reason stays, an option's before an address's, and the addresses after a
            // bad one are still collected.
            if (e.why.empty ())
              e.why = why;
            continue;
          }
        if (!port_text.empty () && !port_number (port_text, a.port))
          {
            if (e.why.empty ())
              e.why = "the port \"" + port_text + "\" is not a number from 0 to 65535";
            continue;
          }
        e.addresses.push_back (a);
      }
    return e;
  }
}

std::vector<unsigned>
Endpoint::ports (const EndpointAddress &address) const
{
  std::vector<unsigned> out;
  // A span needs a fixed port: port 0 gives just 0. Port 65534 with portspan 5 gives 65534 and
  // 65535, as the loop stops at the highest port.
  unsigned const span = portspan && address.port ? portspan : 1;
  for (unsigned p = address.port; p < address.port + span && p <= 65535; ++p)
    out.push_back (p);
  return out;
}

std::vector<Endpoint>
read_endpoints (const std::string &value)
{
  std::vector<Endpoint> out;
  for (std::string const &one : pieces_between (value, ';'))
    {
      if (!one.empty ())
        out.push_back (read_one (one));
      else
        {
          // TAO rejects the whole value for an empty part.
          Endpoint e;
          e.why = "is empty (a ';' with no endpoint after it, or before it)";
          out.push_back (e);
        }
    }
  return out;
}
}
