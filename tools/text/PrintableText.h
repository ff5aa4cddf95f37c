// Text from a file or the environment as the tool prints it: never raw, so
// that a control character, a broken byte or an invisible character shows.
#ifndef ZOLM_PRINTABLE_TEXT_H
#define ZOLM_PRINTABLE_TEXT_H

#include <cstddef>
#include <string>

namespace tao_args
{

/// A character that looks like another or like nothing, as administrators'
/// editors and web pages slip it into a value.
struct LookAlike
{
  unsigned code;           ///< its code point
  const char *name;        ///< its Unicode name
  const char *instead;     ///< what to write instead, in words
  bool invisible;          ///< shows as nothing or as a plain space
};

/// The first look-alike in the UTF-8 @a text at or after @a from: its entry
/// and the byte offset where it starts in @a at; null when there is none.
const LookAlike *find_look_alike (const std::string &text, size_t from, size_t &at);

/// "U+00A0 NO-BREAK SPACE".
std::string character_name (const LookAlike &c);

/// The length of the UTF-8 sequence at @a at of @a text (1 to 4), or 0
/// when the bytes there are not UTF-8 (overlong forms, surrogates and code
/// points past U+10FFFF included).
size_t utf8_sequence (const std::string &text, size_t at);

/// @a text with control characters (\t, \r, \n, \xNN), bytes that are not
/// UTF-8 (\xNN) and invisible characters (\u00a0) escaped; other UTF-8 as
/// it stands.
std::string printable (const std::string &text);

}

#endif
