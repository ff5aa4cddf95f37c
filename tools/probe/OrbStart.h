// What ORB_init makes of a server's vector before any connection: the
// options it reads, the service configuration files it opens, the
// protocols they load, and what makes it fail there.
#ifndef ZOLM_ORB_START_H
#define ZOLM_ORB_START_H

#include <string>
#include <vector>

#include "Finding.h"
#include "ServiceConfig.h"

struct OrbStart
{
  std::vector<std::string> naming_refs; ///< the -ORBInitRef NameService= values, in order
  std::vector<std::string> endpoints;   ///< -ORBEndpoint and -ORBListenEndpoints values, in order
  bool iiop = true;                     ///< the IIOP factory is loaded
  bool ssliop = false;                  ///< the SSLIOP factory is loaded
  bool protected_calls = false;         ///< SSLIOP without -SSLNoProtection: calls must be protected
  SsliopOptions ssl;                    ///< the SSLIOP factory's options
  std::vector<Finding> failures;   ///< what makes ORB_init fail, each a finding
};

/// Reads @a vector as ORB_init does: option names in any letter case, each
/// value the element after its name; the service configuration files
/// opened as the user running this.
OrbStart read_orb_start (const std::vector<std::string> &vector);

#endif
