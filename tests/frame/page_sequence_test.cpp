// The page order the product switches give, the button rules and the frame's
// keys, without any widget.
#include "page_sequence.h"
#include "product_features.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace orvane::engine {
namespace {

// Follows the default links from the first page to the last, letting the
// connection type page choose its WAN page as it does on screen.
std::vector<int32_t> walk(const shell::ProductFeatures &f, int connType) {
    // Starts at kFirstPage and follows each page's default link until it reaches kLastPage.
    const auto links = defaultLinks(f);
    std::vector<int32_t> order{kFirstPage};
    int32_t page = kFirstPage;
    // The cap of 40 pages stops a cycle in the links from looping forever.
    while (page != kLastPage && order.size() < 40) {
        int32_t next = links.at(page);
        // On the connection type page, type 1 leads to the static IP page and type 2 to PPPoE. Any
        // other type goes to MAC clone when it is on, otherwise to the wireless name, or straight
        // to submit without wireless.
        if (page == kPageCntType) {
            const int32_t afterWan = f.wireless ? kPageSsid : kPageCfgSubmit;
            next = connType == 1   ? kPageStcIp
                   : connType == 2 ? kPagePppoe
                   : f.macClone    ? kPageMacClone
                                   : afterWan;
        }
        order.push_back(next);
        page = next;
    }
    return order;
}

// Switches off every optional page and leaves only the two switches given.
shell::ProductFeatures only(bool ethernetWan, bool wireless) {
    shell::ProductFeatures f;
    f.adapterCheck = f.cableGuide = f.macClone = f.qssPage = false;
    f.dslStyleA = f.dslStyleB = false;
    f.ethernetWan = ethernetWan;
    f.wireless = wireless;
    return f;
}

TEST(PageSequence, OrdersOverProductSwitches) {
    shell::ProductFeatures plain = only(true, true);
    shell::ProductFeatures guided = plain;
    guided.cableGuide = guided.adapterCheck = true;
    shell::ProductFeatures noWireless = plain;
    noWireless.wireless = false;
    shell::ProductFeatures full = guided;
    full.macClone = full.qssPage = true;
    shell::ProductFeatures dsl = only(false, true);
    dsl.dslStyleA = true;

    struct Case {
        const char *name;
        shell::ProductFeatures features;
        int connType;
        std::vector<int32_t> order;
    };
    // Each case lists the whole walk. In the third case, type 0 without MAC clone goes from 184 to
    // 132 directly. In the noWireless case the walk goes from 186 to 191, skipping the wireless
    // pages.
    const Case cases[] = {
        {"Ethernet and wireless only, static IP",
         plain,
         1,
         {130, 181, 184, 186, 132, 188, 197, 191, 193}},
        {"Ethernet and wireless only, PPPoE",
         plain,
         2,
         {130, 181, 184, 185, 132, 188, 197, 191, 193}},
        {"dynamic IP without MAC clone goes straight to the wireless name",
         plain,
         0,
         {130, 181, 184, 132, 188, 197, 191, 193}},
        {"cable guide and adapter check",
         guided,
         0,
         {130, 165, 166, 134, 200, 194, 181, 184, 132, 188, 197, 191, 193}},
        {"without wireless the summary is skipped", noWireless, 1, {130, 181, 184, 186, 191, 193}},
        {"MAC clone and quick security",
         full,
         0,
         {130, 165, 166, 134, 200, 194, 181, 184, 187, 132, 188, 197, 191, 131, 193}},
        {"DSL product goes to the circuit page", dsl, 0, {130, 181, 103, 132, 188, 197, 191, 193}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.features, c.connType), c.order);
    }
}

TEST(PageSequence, MacCloneHasALinkOnlyWhenSwitchedOn) {
    shell::ProductFeatures f = only(true, true);
    EXPECT_EQ(defaultLinks(f).count(kPageMacClone), 0u);
    f.macClone = true;
    // With MAC clone on, the connection type page links to it and it links on to the wireless
    // name.
    EXPECT_EQ(defaultLinks(f).at(kPageMacClone), kPageSsid);
    EXPECT_EQ(defaultLinks(f).at(kPageCntType), kPageMacClone);
    // Every other registered page has a link, and every link leads to a page of the table.
    std::set<int32_t> ids;
    for (const PageRow &row : kPageTable) {
        ids.insert(row.id);
    }
    for (const auto &[from, to] : defaultLinks(f)) {
        EXPECT_TRUE(ids.count(from)) << from;
        EXPECT_TRUE(ids.count(to)) << from << " -> " << to;
    }
    // Every from key has to be a table page, and the key count equals the number of table ids, so
    // each table page has exactly one link.
    EXPECT_EQ(defaultLinks(f).size(), ids.size());
}

TEST(PageSequence, StepsAndTheirPictures) {
    EXPECT_EQ(stepOf(kPageWelcome), 1);
    EXPECT_EQ(stepOf(kPageLed), 2);
    EXPECT_EQ(stepOf(kPageNtwCheck), 2);
    EXPECT_EQ(stepOf(kPageCntType), 3);
    EXPECT_EQ(stepOf(kPageWlsSec), 3);
    EXPECT_EQ(stepOf(kPageCfgConfirm), 4);
    EXPECT_EQ(stepOf(kPageStatusShow), 4);
    // A page id unknown to the table falls back to step 1.
    EXPECT_EQ(stepOf(4242), 1) << "unknown pages show the first step";
    // Steps map to pictures counted up from 236: step 1 gives 236 and step 4 gives 239.
    EXPECT_EQ(stepImageId(1), 236);
    EXPECT_EQ(stepImageId(4), 239);
}

TEST(PageSequence, ButtonStates) {
    struct Case {
        int state;
        bool back, next, exit, navigation;
    };
    const Case cases[] = {
        {0, false, false, false, false}, {10, true, false, true, false},
        {1, false, true, true, true},    {11, true, true, true, true},
        {7, true, true, true, true}, // any other value enables everything
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        const ButtonStates s = buttonStates(c.state);
        EXPECT_EQ(s.back, c.back);
        EXPECT_EQ(s.next, c.next);
        EXPECT_EQ(s.exit, c.exit);
        EXPECT_EQ(s.navigationEnabled, c.navigation);
    }
}

TEST(PageSequence, FrameKeys) {
    using A = FrameKeyAction;
    using K = FrameKey;
    struct Case {
        const char *name;
        K key;
        int32_t page;
        bool navigation;
        A action;
    };
    // Enter depends on where the page sits and on navigation. Escape asks to exit everywhere
    // except the last page, and is ignored with navigation off.
    const Case cases[] = {
        {"Enter on the first page starts", K::Enter, kFirstPage, true, A::Start},
        {"Enter on the last page finishes", K::Enter, kLastPage, true, A::Finish},
        {"Enter in the middle is Next", K::Enter, kPageLed, true, A::Next},
        {"Enter with navigation off does nothing", K::Enter, kPageNtwCheck, false, A::None},
        {"Escape in the middle asks to exit", K::Escape, kPageLed, true, A::Exit},
        {"Escape on the first page asks to exit", K::Escape, kFirstPage, true, A::Exit},
        {"Escape on the last page does nothing", K::Escape, kLastPage, true, A::None},
        {"Escape with navigation off does nothing", K::Escape, kPageNtwCheck, false, A::None},
        {"F1 is swallowed", K::F1, kPageLed, true, A::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frameKeyAction(c.key, c.page, c.navigation), c.action);
    }
}

// Which buttons are shown depends only on whether the page is the first, the last or any other.
// The enabled state is set apart from this by buttonStates.
TEST(PageSequence, VisibleButtonsByPosition) {
    const ButtonLayout first = visibleButtons(kFirstPage);
    EXPECT_TRUE(first.start && first.exit);
    EXPECT_FALSE(first.back || first.next || first.finish);
    const ButtonLayout last = visibleButtons(kLastPage);
    EXPECT_TRUE(last.finish);
    EXPECT_FALSE(last.start || last.back || last.next || last.exit);
    const ButtonLayout middle = visibleButtons(kPageSsid);
    EXPECT_TRUE(middle.back && middle.next && middle.exit);
    EXPECT_FALSE(middle.start || middle.finish);
}

} // namespace
} // namespace orvane::engine
