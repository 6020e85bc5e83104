// The product switches of the current pack and the DSL connection types that
// follow from them. Both are rebuilt whenever the language changes.
#ifndef ORVANE_SHELL_PRODUCT_FEATURES_H
#define ORVANE_SHELL_PRODUCT_FEATURES_H

#include <QString>
#include <QStringList>

#include <array>

namespace orvane::shell {

class ResourcePack;

struct ProductFeatures {
    bool adapterCheck = false;
    bool ethernetWan = true;
    bool wireless = true;
    bool cableGuide = false;
    bool macClone = false;
    bool qssPage = true;
    bool dslStyleA = false;
    bool dslStyleB = false;
};

// Reads the eight switches. An Ethernet-WAN product has no DSL style. A DSL
// product must have exactly one style, otherwise "Error occurs when loading
// pages" is fatal.
ProductFeatures readProductFeatures(const ResourcePack &pack);

// Text shown for the "not detected" entry of both DSL styles.
inline constexpr char kUnknownConnTypeName[] = "STRING_CNT_TYPE_UNKOWN";

struct DslConnType {
    bool selectable = false;
    int typeCode = 0;
    int nameId = 0;
    int secondId = 0; // 0 or a message id
    QString name;
    QStringList encapsulations; // ends at the first empty name: no empty entries here
};

// Six entries and the terminating one (selectable false). Empty (all entries
// default) for an Ethernet-WAN product.
using DslConnTypeTable = std::array<DslConnType, 7>;

DslConnTypeTable buildDslConnTypeTable(const ResourcePack &pack, const ProductFeatures &features);

} // namespace orvane::shell

#endif
