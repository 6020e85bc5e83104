/* The DSL router plug-in (family 4), Lib/VkcpDsl.so. Its exports are those of
 * vkcp_wlsg.h, built from the same core; what differs is the basic record:
 * VkcpGetBasicInfo also fills the DSL circuit block (BasicInfo.pvc), and
 * VkcpSetBasicInfo writes that block instead of the Ethernet WAN groups. The
 * keys are listed in docs/protocol.md.
 */
#ifndef VKCP_DSL_H
#define VKCP_DSL_H

#include "vkcp_wlsg.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { DSL_FAMILY_ID = 4 };

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VKCP_DSL_H */
