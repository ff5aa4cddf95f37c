#include "text/JsonText.h"

#include <cstdio>

#include "text/PrintableText.h"

namespace tao_args
{

std::string
json_string (const std::string &text)
{
  std::string out = "\"";
  for (size_t i = 0; i < text.size ();)
    {
      unsigned char const c = static_cast<unsigned char> (text[i]);
      size_t const n = utf8_sequence (text, i);
      if (n == 2 && c == 0xc2 && static_cast<unsigned char> (text[i + 1]) < 0xa0)
        {
          // A C1 control, which a terminal may act on: escaped as C0 is.
          char buf[8];
          std::snprintf (buf, sizeof buf, "\\u%04x", static_cast<unsigned char> (text[i + 1]));
          out += buf;
          i += 2;
          continue;
        }
      if (n > 1)
        {
          out.append (text, i, n);
          i += n;
          continue;
        }
      ++i;
      if (c == '"' || c == '\\')
        out += '\\', out += static_cast<char> (c);
      else if (c < 0x20 || c >= 0x7f)
        {
          // A byte that is not UTF-8 is taken as the Latin-1 character it
          // would be: the text stays valid JSON.
          char buf[8];
          std::snprintf (buf, sizeof buf, "\\u%04x", c);
          out += buf;
        }
      else
        out += static_cast<char> (c);
    }
  return out + "\"";
}
}
