// zolm-tao-args --explain: where each element of the library's vector came
// from, read from the pieces of its option line, and which settings were
// read but gave nothing.
#ifndef ZOLM_EXPLAIN_H
#define ZOLM_EXPLAIN_H

#include <string>
#include <vector>

#include "model/Deployment.h"

namespace tao_args
{

/// Stands for the blanks inside "tao.cfg:3 [NameService] port": the
/// layout prints it as a blank and never breaks a line there.
const char unbroken_blank = '\x1f';

/// One row: an option with its value, or an element alone (a caller's
/// argument, a stray word), and where it came from.
struct Origin
{
  std::string option; // "-ORBEndpoint", or empty for an element alone
  std::string value;
  std::string source;
  bool caller = false; // one of the server's own arguments
};

/// A setting that produced nothing, and why.
struct Unused
{
  std::string where;    // "tao.cfg:12 [ORB]", its blanks unbroken
  std::string sentence; // "UseIp = \"Enable\" is off: ..."
};

struct Explanation
{
  std::string settings_file; // its full path, named once; rows give its name alone
  std::vector<Origin> origins;
  std::vector<Unused> unused;
  std::string credentials; // what the server presents over SSLIOP, or empty
};

/// Explains the vector of @a d, from the model's reading of it (its ORB
/// options with their values, where each element came from): every
/// element in exactly one row.
Explanation explain (const Deployment &d);

}

#endif
