// The family a module is built for. Every plug-in module compiles the same
// exports.cpp; each adds the one source file that defines this function.
#pragma once

#include "family.h"

namespace orvane::wlsg {

const Family &moduleFamily();

} // namespace orvane::wlsg
