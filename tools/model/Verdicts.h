// What the static rules decided about the facts of a deployment: the
// network step reads it, and judges nothing they failed or left unjudged.
#ifndef ZOLM_VERDICTS_H
#define ZOLM_VERDICTS_H

#include <cstddef>
#include <set>
#include <utility>

#include "SettingsTable.h"

namespace tao_args
{

/// The facts a rule can fail.
enum class Fact
{
  setting,          ///< a settings entry; index: its Setting_Id
  naming_reference, ///< the Naming Service reference
  endpoint,         ///< index: of Deployment::endpoints
  argument,         ///< index: of Deployment::arguments
  credentials,      ///< the SSLIOP factory's certificate, key and CA files
  variable          ///< index: the zolm::Variable
};

class Verdicts
{
public:
  /// A rule found the fact wrong: its finding is an error.
  void fail (Fact fact, size_t index = 0) { failed_.insert ({ fact, index }); }
  bool failed (Fact fact, size_t index = 0) const { return failed_.count ({ fact, index }) != 0; }

  /// A rule could not judge the fact from here.
  void leave (Fact fact, size_t index = 0) { left_.insert ({ fact, index }); }
  bool left (Fact fact, size_t index = 0) const { return left_.count ({ fact, index }) != 0; }

  bool failed (zolm::Setting_Id id) const { return failed (Fact::setting, id); }

private:
  std::set<std::pair<Fact, size_t>> failed_, left_;
};

}

#endif
