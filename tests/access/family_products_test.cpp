// Each plug-in module names the products it serves; the access library's own
// table must send those products to that module's family, or a router would
// be served by no plug-in, or by the wrong one.
#include "family.h"
#include "zrai_api.h"

#include <gtest/gtest.h>

namespace zrai_test {
namespace {

TEST(FamilyProducts, EveryPluginProductMapsToItsFamily) {
    for (const orvane::wlsg::Family *f : {&orvane::wlsg::kWlsgFamily, &orvane::wlsg::kDslFamily}) {
        EXPECT_FALSE(f->products.empty()) << f->moduleName;
        for (const std::uint32_t product : f->products) {
            std::int32_t family = -1;
            EXPECT_EQ(GetDllIdByProId(product, &family), 1) << f->moduleName << " " << product;
            EXPECT_EQ(family, f->id) << f->moduleName << " " << product;
        }
    }
}

} // namespace
} // namespace zrai_test
