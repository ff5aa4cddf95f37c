// The rules of the vector's -ORB options as ORB_init reads them: names it
// does not know, values missing, and the -ORBInitRef names.
#ifndef ZOLM_ORB_ARGUMENT_CHECKS_H
#define ZOLM_ORB_ARGUMENT_CHECKS_H

#include <vector>

#include "model/Deployment.h"
#include "model/Verdicts.h"

namespace tao_args
{

/// The findings of @a d's -ORB options, each placed where its element came
/// from; an option from a setting @a verdicts has failed is not judged again.
std::vector<Finding> check_orb_arguments (const Deployment &d, Verdicts &verdicts);

}

#endif
