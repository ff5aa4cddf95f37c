// --explain: the certificate and key a secure server presents, as its
// service configuration's SSLIOP factory names them.
#ifndef ZOLM_PRESENTED_CREDENTIALS_H
#define ZOLM_PRESENTED_CREDENTIALS_H

#include <string>
#include <vector>

#include "model/ServiceConfig.h"

namespace tao_args
{

/// One sentence naming the certificate and private key the SSLIOP factory
/// of @a config loads, with that file and line; empty when it has no
/// SSLIOP factory.
std::string presented_credentials (const ServiceConfig &config);

}

#endif
