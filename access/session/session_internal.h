// What the registry needs from the session: the values a plug-in receives
// when it is loaded. Not exported from the library.
#ifndef ZRAI_SESSION_INTERNAL_H
#define ZRAI_SESSION_INTERNAL_H

#include "router_records.h"

namespace zrai {

NetWorkStatus CurrentSession();

} // namespace zrai

#endif
