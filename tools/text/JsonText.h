// Text as a JSON string, for --json and --probe --json.
#ifndef ZOLM_JSON_TEXT_H
#define ZOLM_JSON_TEXT_H

#include <string>

namespace tao_args
{

/// @a text in double quotes with '"', '\\' and control characters (C1 too)
/// escaped; valid UTF-8 as it stands, and each byte that is not UTF-8 as
/// the Latin-1 character it would be: the result is always valid JSON.
std::string json_string (const std::string &text);

}

#endif
