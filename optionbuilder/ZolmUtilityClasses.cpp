// The stateless utility classes' special members, which the platform
// expects this library to export.
#include "ZolmCommonUtils.h"

ZolmCommonUtils::ZolmCommonUtils () {}
ZolmCommonUtils::~ZolmCommonUtils () {}
ZolmCommonUtils &ZolmCommonUtils::operator= (const ZolmCommonUtils &) { return *this; }

ZolmGlobalUtils::ZolmGlobalUtils () {}
ZolmGlobalUtils::~ZolmGlobalUtils () {}
ZolmGlobalUtils &ZolmGlobalUtils::operator= (const ZolmGlobalUtils &) { return *this; }
