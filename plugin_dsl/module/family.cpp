/*
 * Binds this module to the DSL family, whose basic record carries the circuit block.
 */
#include "module_family.h"

namespace orvane::wlsg {

const Family &moduleFamily() {
    return kDslFamily;
}

} // namespace orvane::wlsg
