// The known name a misspelt one was probably meant to be.
#ifndef ZOLM_NEAREST_NAME_H
#define ZOLM_NEAREST_NAME_H

#include <string>
#include <vector>

namespace tao_args
{

/// The first of @a names within two edits of @a name, letter case aside,
/// or empty.
std::string meant (const std::string &name, const std::vector<std::string> &names);

/// The one of @a names @a name shortens, letter case aside: its first
/// @a fixed characters the same, and the rest of its letters in the name
/// in order ("-SSLPrivKey" of "-SSLPrivateKey"); else what meant () finds.
std::string meant_or_shortened (const std::string &name, const std::vector<std::string> &names,
                                size_t fixed);

}

#endif
