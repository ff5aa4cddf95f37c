#include "text/AddressText.h"

namespace tao_args
{

bool
port_number (const std::string &text, unsigned &port)
{
  unsigned long value = 0;
  for (char c : text)
    {
      if (c < '0' || c > '9')
        return false;
      // Past the highest port it stays past it: no overflow on long text.
      if (value <= 65535)
        value = value * 10 + static_cast<unsigned long> (c - '0');
    }
  if (text.empty () || value > 65535)
    return false;
  port = static_cast<unsigned> (value);
  return true;
}

bool
split_host_port (const std::string &text, std::string &host, std::string &port_text,
                 std::string &why, const char *bracket_fix)
{
  port_text.clear ();
  if (!text.empty () && text[0] == '[')
    {
      size_t const close = text.find (']');
      if (close == std::string::npos)
        {
          why = "an IPv6 address without its closing ']'";
          return false;
        }
      host = text.substr (1, close - 1);
      if (close + 1 < text.size ())
        {
          if (text[close + 1] != ':')
            {
              why = "text after the IPv6 address: write [ADDRESS]:PORT";
              return false;
            }
          port_text = text.substr (close + 2);
        }
      return true;
    }
  size_t const colon = text.find (':');
  if (colon != std::string::npos && text.find (':', colon + 1) != std::string::npos)
    {
      why = std::string ("an IPv6 address needs brackets: ") + bracket_fix;
      return false;
    }
  host = text.substr (0, colon);
  if (colon != std::string::npos)
    port_text = text.substr (colon + 1);
  return true;
}

std::vector<std::string>
pieces_between (const std::string &text, char separator)
{
  std::vector<std::string> out;
  for (size_t start = 0;;)
    {
      size_t const end = text.find (separator, start);
      out.push_back (text.substr (start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos)
        return out;
      start = end + 1;
    }
}
}
