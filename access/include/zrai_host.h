/* Exports of ZrAi for host address assignment; filled in by the access/host part. */
#ifndef ZRAI_HOST_H
#define ZRAI_HOST_H

#endif /* ZRAI_HOST_H */
