// Which plug-in family serves which router product. The discovery reply
// carries the product identifier; a product outside this table has no plug-in.
#include "registry_internal.h"

#include <array>

namespace zrai {
namespace {

struct ProductRange {
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t family;
};

constexpr std::array<ProductRange, 10> kProductFamilies{{
    {0x00020101u, 0x00020105u, 2},
    {0x00020201u, 0x00020205u, 2},
    {0x00020301u, 0x00020303u, 2},
    {0x00020401u, 0x00020403u, 2},
    {0x00030101u, 0x00030101u, 3},
    {0x00030102u, 0x00030102u, 3},
    {0x00030201u, 0x00030201u, 3},
    {0x00040101u, 0x00040101u, 4},
    {0x00040102u, 0x00040102u, 4},
    {0x00040201u, 0x00040201u, 4},
}};

} // namespace

bool FamilyOfProduct(std::uint32_t productId, std::int32_t *family) {
    for (const ProductRange &range : kProductFamilies) {
        if (productId >= range.first && productId <= range.last) {
            *family = range.family;
            return true;
        }
    }
    return false;
}

} // namespace zrai
