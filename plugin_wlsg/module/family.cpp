/*
 * Binds this module to its family by returning kWlsgFamily.
 */
#include "module_family.h"

namespace orvane::wlsg {

const Family &moduleFamily() {
    return kWlsgFamily;
}

} // namespace orvane::wlsg
