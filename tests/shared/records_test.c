/* Compiling the records as C as well as C++ checks that the layout pins hold
 * for the C plug-in side too. */
#include "router_records.h"
