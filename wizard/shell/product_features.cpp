/*
 * Reads the product's feature switches from the resource pack and builds the DSL connection type
 * table for the DSL style in use. readProductFeatures lets ethernetWan switch off both DSL styles
 * and requires exactly one style otherwise. This is why buildDslConnTypeTable can choose its rows
 * by dslStyleA alone. All entry texts come from the pack that is passed in.
 */
#include "product_features.h"

#include "fatal.h"
#include "resource_pack.h"

#include <initializer_list>

namespace orvane::shell {
namespace {

enum : int {
    kIdAdapterCheck = 10002,
    kIdEthernetWan = 10003,
    kIdWireless = 10004,
    kIdCableGuide = 10005,
    kIdMacClone = 10006,
    kIdQssPage = 10007,
    kIdDslStyleA = 10008,
    kIdDslStyleB = 10009,
    kIdNotDetected = 10291,
    kIdNotDetectedMessage = 10292,
};

struct ConnTypeRow {
    int typeCode;
    int nameId;
    int displayId; // the text shown, when it differs from nameId
    std::initializer_list<int> encapsulationIds;
};

DslConnType makeEntry(const ResourcePack &pack, const ConnTypeRow &row) {
    DslConnType e;
    e.selectable = true;
    e.typeCode = row.typeCode;
    e.nameId = row.nameId;
    // A displayId of 0 means the name text is shown. Only style B's last row shows 10353 in place
    // of 10327.
    e.name = pack.text(row.displayId != 0 ? row.displayId : row.nameId);
    for (int id : row.encapsulationIds) {
        e.encapsulations.append(pack.text(id));
    }
    return e;
}

} // namespace

ProductFeatures readProductFeatures(const ResourcePack &pack) {
    ProductFeatures f;
    f.adapterCheck = pack.boolean(kIdAdapterCheck, false);
    f.ethernetWan = pack.boolean(kIdEthernetWan, true);
    f.wireless = pack.boolean(kIdWireless, true);
    f.cableGuide = pack.boolean(kIdCableGuide, false);
    f.macClone = pack.boolean(kIdMacClone, false);
    f.qssPage = pack.boolean(kIdQssPage, true);
    f.dslStyleA = pack.boolean(kIdDslStyleA, false);
    f.dslStyleB = pack.boolean(kIdDslStyleB, false);
    // An Ethernet WAN product ignores both DSL switches. Without Ethernet WAN, having both
    // switches on or both off is fatal.
    if (f.ethernetWan) {
        f.dslStyleA = false;
        f.dslStyleB = false;
    } else if (f.dslStyleA == f.dslStyleB) {
        fatalError(QStringLiteral("Error occurs when loading pages"));
    }
    return f;
}

DslConnTypeTable buildDslConnTypeTable(const ResourcePack &pack, const ProductFeatures &features) {
    DslConnTypeTable table{};
    // Returns the value-initialized table, with no entry filled in.
    if (features.ethernetWan || (!features.dslStyleA && !features.dslStyleB)) {
        return table;
    }
    static const ConnTypeRow kStyleA[] = {
        {0, 10411, 0, {10330, 10331}}, {1, 10313, 0, {10331, 10334}}, {2, 10315, 0, {10330, 10331}},
        {5, 10326, 0, {10345, 10331}}, {3, 10327, 0, {10344, 10331}},
    };
    static const ConnTypeRow kStyleB[] = {
        {6, 10411, 0, {10442, 10443}},
        {7, 10313, 0, {10444, 10445}},
        {9, 10352, 0, {10446, 10447, 10448, 10449}},
        {8, 10351, 0, {10446, 10447, 10448, 10449}},
        {10, 10327, 10353, {10446, 10447}},
    };
    // Both row arrays hold five rows, so the loop fills indices 0 to 4 and the not-detected entry
    // lands at index 5.
    const auto &rows = features.dslStyleA ? kStyleA : kStyleB;
    size_t n = 0;
    for (const ConnTypeRow &row : rows) {
        table[n++] = makeEntry(pack, row);
    }
    // The last entry stands for a type that was not detected and cannot be selected. Its typeCode
    // 10 is also used by style B's last row. Its name is a fixed Latin-1 text rather than a pack
    // string, and secondId holds the id of its message.
    DslConnType &unknown = table[n];
    unknown.selectable = false;
    unknown.typeCode = 10;
    unknown.nameId = kIdNotDetected;
    unknown.secondId = kIdNotDetectedMessage;
    unknown.name = QString::fromLatin1(kUnknownConnTypeName);
    // Both styles share the same two encapsulation texts for this entry.
    unknown.encapsulations = {pack.text(10344), pack.text(10331)};
    return table;
}

} // namespace orvane::shell
