/*
 * Walks text one UTF-8 sequence at a time, to find characters that mislead a reader and to write
 * text so that they show. Everything rests on decode (), which gives a code point and its length,
 * or length 0 for a byte that starts no valid sequence; the callers then step over that single
 * byte and try again at the next. The table of look-alikes serves both the search and the
 * escaping, but printable () escapes only its invisible entries and tests control characters by
 * range.
 */
#include "text/PrintableText.h"

#include <cstdio>

namespace tao_args
{

namespace
{
  // Searched from the top by code point. NUL and the C1 controls have no entry, so find_look_alike
  // () passes over them, while printable () still escapes them.
  const LookAlike look_alikes[] = {
    // Control characters a terminal acts on (a colour's escape, a
    // backspace) rather than shows; tabs and line ends are the file's own.
    { 0x0001, "START OF HEADING", "nothing", true },
    { 0x0002, "START OF TEXT", "nothing", true },
    { 0x0003, "END OF TEXT", "nothing", true },
    { 0x0004, "END OF TRANSMISSION", "nothing", true },
    { 0x0005, "ENQUIRY", "nothing", true },
    { 0x0006, "ACKNOWLEDGE", "nothing", true },
    { 0x0007, "BELL", "nothing", true },
    { 0x0008, "BACKSPACE", "nothing", true },
    { 0x000b, "LINE TABULATION", "nothing", true },
    { 0x000c, "FORM FEED", "nothing", true },
    { 0x000e, "SHIFT OUT", "nothing", true },
    { 0x000f, "SHIFT IN", "nothing", true },
    { 0x0010, "DATA LINK ESCAPE", "nothing", true },
    { 0x0011, "DEVICE CONTROL ONE", "nothing", true },
    { 0x0012, "DEVICE CONTROL TWO", "nothing", true },
    { 0x0013, "DEVICE CONTROL THREE", "nothing", true },
    { 0x0014, "DEVICE CONTROL FOUR", "nothing", true },
    { 0x0015, "NEGATIVE ACKNOWLEDGE", "nothing", true },
    { 0x0016, "SYNCHRONOUS IDLE", "nothing", true },
    { 0x0017, "END OF TRANSMISSION BLOCK", "nothing", true },
    { 0x0018, "CANCEL", "nothing", true },
    { 0x0019, "END OF MEDIUM", "nothing", true },
    { 0x001a, "SUBSTITUTE", "nothing", true },
    { 0x001b, "ESCAPE", "nothing", true },
    { 0x001c, "FILE SEPARATOR", "nothing", true },
    { 0x001d, "GROUP SEPARATOR", "nothing", true },
    { 0x001e, "RECORD SEPARATOR", "nothing", true },
    { 0x001f, "UNIT SEPARATOR", "nothing", true },
    { 0x007f, "DELETE", "nothing", true },
    { 0x00a0, "NO-BREAK SPACE", "a plain space, or nothing", true },
    { 0x00ad, "SOFT HYPHEN", "nothing", true },
    { 0x2007, "FIGURE SPACE", "a plain space, or nothing", true },
    { 0x200b, "ZERO WIDTH SPACE", "nothing", true },
    { 0x200c, "ZERO WIDTH NON-JOINER", "nothing", true },
    { 0x200d, "ZERO WIDTH JOINER", "nothing", true },
    { 0x200e, "LEFT-TO-RIGHT MARK", "nothing", true },
    { 0x200f, "RIGHT-TO-LEFT MARK", "nothing", true },
    { 0x2010, "HYPHEN", "'-'", false },
    { 0x2011, "NON-BREAKING HYPHEN", "'-'", false },
    { 0x2012, "FIGURE DASH", "'-'", false },
    { 0x2013, "EN DASH", "'-'", false },
    { 0x2014, "EM DASH", "'-'", false },
    { 0x2018, "LEFT SINGLE QUOTATION MARK", "'", false },
    { 0x2019, "RIGHT SINGLE QUOTATION MARK", "'", false },
    { 0x201c, "LEFT DOUBLE QUOTATION MARK", "'\"'", false },
    { 0x201d, "RIGHT DOUBLE QUOTATION MARK", "'\"'", false },
    { 0x2028, "LINE SEPARATOR", "nothing", true },
    { 0x2029, "PARAGRAPH SEPARATOR", "nothing", true },
    { 0x202f, "NARROW NO-BREAK SPACE", "a plain space, or nothing", true },
    { 0x2060, "WORD JOINER", "nothing", true },
    { 0x2212, "MINUS SIGN", "'-'", false },
    { 0x3000, "IDEOGRAPHIC SPACE", "a plain space, or nothing", true },
    { 0xfeff, "ZERO WIDTH NO-BREAK SPACE (BYTE ORDER MARK)", "nothing", true },
  };

  const LookAlike *look_alike (unsigned code)
  {
    for (auto const &c : look_alikes)
      if (c.code == code)
        return &c;
    return 0;
  }

  // The code point of the UTF-8 sequence at @a at and its length; 0 as the
  // length for a byte that starts no valid sequence.
  size_t decode (const std::string &text, size_t at, unsigned &code)
  {
    // The lead byte fixes the length, the payload bits it carries and the lowest code point that
    // needs that length. 0xc0 and 0xc1 could begin only overlong forms, and 0xf5 upwards only code
    // points past U+10FFFF, so they are refused here with stray continuation bytes.
    unsigned char const b = static_cast<unsigned char> (text[at]);
    size_t length;
    unsigned lowest;
    if (b < 0x80)
      {
        code = b;
        return 1;
      }
    else if (b >= 0xc2 && b <= 0xdf)
      length = 2, code = b & 0x1fu, lowest = 0x80;
    else if (b >= 0xe0 && b <= 0xef)
      length = 3, code = b & 0x0fu, lowest = 0x800;
    else if (b >= 0xf0 && b <= 0xf4)
      length = 4, code = b & 0x07u, lowest = 0x10000;
    else
      return 0;
    // A sequence cut off by the end of the text is invalid, and the loop below must not read past
    // it.
    if (at + length > text.size ())
      return 0;
    for (size_t i = 1; i < length; ++i)
      {
        unsigned char const c = static_cast<unsigned char> (text[at + i]);
        if ((c & 0xc0) != 0x80)
          return 0;
        // Six more bits from each continuation byte: c2 a0 gives 0x02, then 0x02 << 6 | 0x20 =
        // 0xa0. By the same sum e0 80 80 comes to 0, below its lowest 0x800, and is refused below.
        code = (code << 6) | (c & 0x3fu);
      }
    // Overlong forms, surrogates and code points past Unicode's last.
    if (code < lowest || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
      return 0;
    return length;
  }
}

// The caller keeps @a at below the size of the text; decode () reads the byte there before it
// checks any length.
size_t
utf8_sequence (const std::string &text, size_t at)
{
  unsigned code = 0;
  return decode (text, at, code);
}

// @a from should be the start of a sequence: from inside one, the leftover continuation bytes
// count as broken and are skipped. @a at is written only on a hit.
const LookAlike *
find_look_alike (const std::string &text, size_t from, size_t &at)
{
  for (size_t i = from; i < text.size ();)
    {
      unsigned code = 0;
      size_t const length = decode (text, i, code);
      if (length == 0)
        {
          // Just one byte, since the next may start a valid sequence.
          ++i;
          continue;
        }
      if (const LookAlike *c = look_alike (code))
        {
          at = i;
          return c;
        }
      i += length;
    }
  return 0;
}

std::string
character_name (const LookAlike &c)
{
  char code[16];
  std::snprintf (code, sizeof code, "U+%04X ", c.code);
  return code + std::string (c.name);
}

std::string
printable (const std::string &text)
{
  std::string out;
  out.reserve (text.size ());
  char buf[16];
  for (size_t i = 0; i < text.size ();)
    {
      unsigned code = 0;
      size_t const length = decode (text, i, code);
      // One-byte characters need no lookup: the controls among them are caught by the range test
      // below.
      const LookAlike *c = length > 1 ? look_alike (code) : 0;
      // The length is tested first because a failed decode () may leave a partial value in the
      // code. The C1 control c2 85 comes out as \xc2\x85.
      if (length == 0 || code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0))
        {
          unsigned char const b = static_cast<unsigned char> (text[i]);
          if (b == '\t')
            out += "\\t";
          else if (b == '\n')
            out += "\\n";
          else if (b == '\r')
            out += "\\r";
          else
            {
              std::snprintf (buf, sizeof buf, "\\x%02x", b);
              out += buf;
            }
          // A C1 control is two bytes: both shown, as a broken byte would be.
          if (length == 2)
            {
              std::snprintf (buf, sizeof buf, "\\x%02x",
                             static_cast<unsigned char> (text[i + 1]));
              out += buf;
            }
          // A broken byte has length 0, so the step is forced to 1 or the loop would never end.
          i += length ? length : 1;
          continue;
        }
      if (c && c->invisible)
        {
          std::snprintf (buf, sizeof buf, "\\u%04x", code);
          out += buf;
        }
      else
        out.append (text, i, length);
      i += length;
    }
  return out;
}
}
