/* The export marker of ZrAi's C interface, defined once for all its headers.
 * The library is built with hidden visibility, so only what carries the marker
 * is exported. A user may define ZRAI_API first (empty, for a static build). */
#ifndef ZRAI_EXPORT_H
#define ZRAI_EXPORT_H

#ifndef ZRAI_API
#define ZRAI_API __attribute__((visibility("default")))
#endif

#endif /* ZRAI_EXPORT_H */
