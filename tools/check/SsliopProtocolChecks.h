// The rule of SSLIOP among the ORB's protocols: what asks for it (an
// endpoint's /ssl_port=, a corbaloc:ssliop Naming Service reference) while
// the service configurations do not make it one.
#ifndef ZOLM_SSLIOP_PROTOCOL_CHECKS_H
#define ZOLM_SSLIOP_PROTOCOL_CHECKS_H

#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// The finding of @a d's SSLIOP: once, at its cause, with every fact it
/// fails, each of which is marked failed in @a verdicts (the endpoints
/// and the reference are then not judged again, nor probed).
std::vector<Finding> check_ssliop_protocol (const Deployment &d, Verdicts &verdicts);

}

#endif
