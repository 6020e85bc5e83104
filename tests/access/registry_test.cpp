/*
 * Checks the plug-in table and which plug-in module gets loaded. SearchSupportedProID scans ./Lib
 * and records each module that describes itself into pNetDllInfo, in name order, then releases
 * every module it opened. LoadLibraryByCommID and LoadLibraryByProID map the first recorded entry
 * of a family, but only once a session exists, and hand that module the session status;
 * UnloadLibrary releases it. GetDllIdByProId maps product identifiers to families. Each test
 * starts in the fixture's fresh folder, so ./Lib holds only what MakeLib copied there.
 */
#include "zrai_fixture.h"

#include <cstdio>
#include <cstring>

namespace zrai_test {
namespace {

using Registry = ZrAiTest;

// Three setups in turn (no folder, an empty folder, only a non-plug-in library) all make the
// search return 0. The non-plug-in must also end up unmapped, even though the search opened it to
// probe it.
TEST_F(Registry, SearchFindsNothingWithoutPlugins) {
    EXPECT_EQ(SearchSupportedProID(), 0) << "no Lib folder";
    MakeLib({});
    EXPECT_EQ(SearchSupportedProID(), 0) << "empty Lib folder";
    MakeLib({kNoInfo});
    EXPECT_EQ(SearchSupportedProID(), 0) << "only a library that is not a plug-in";
    EXPECT_FALSE(IsMapped(kNoInfo));
}

TEST_F(Registry, SearchRecordsPluginsSkipsOthersAndReleasesAll) {
    MakeLib({kNoInfo, kFamily4, kFamily3});
    // A directory whose name looks like a module must be passed over, not opened.
    fs::create_directory("Lib/folder.so");
    // The search returns 1 once at least one plug-in was recorded.
    ASSERT_EQ(SearchSupportedProID(), 1);

    // Recorded in name order; the library without GetDllInfo takes no entry.
    EXPECT_EQ(pNetDllInfo[0].dllId, 3);
    EXPECT_STREQ(pNetDllInfo[0].fileName, "fake_f3.so");
    // The stored path is "./Lib/" plus the file name, the same form IsMapped and Calls open with
    // RTLD_NOLOAD.
    EXPECT_STREQ(pNetDllInfo[0].path, "./Lib/fake_f3.so");
    EXPECT_EQ(pNetDllInfo[1].dllId, 4);
    EXPECT_STREQ(pNetDllInfo[1].fileName, "fake_f4.so");
    // Searching only records plug-ins: no entry is marked loaded and none keeps a module handle.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pNetDllInfo[i].loaded, 0);
        EXPECT_EQ(pNetDllInfo[i].module, nullptr);
    }
    // After a search, the entry past the last recorded one holds family 0 and an empty path. After
    // InitDllInfos it would hold -1 instead, and LoadFamilies below relies on this difference.
    EXPECT_EQ(pNetDllInfo[2].dllId, 0) << "unused entries are cleared, not marked free";
    EXPECT_STREQ(pNetDllInfo[2].path, "");

    // Each module opened to read its description was closed again, so none stays mapped.
    EXPECT_FALSE(IsMapped(kFamily3));
    EXPECT_FALSE(IsMapped(kFamily4));
    EXPECT_FALSE(IsMapped(kNoInfo));
}

TEST_F(Registry, APluginThatDeclinesLeavesNoEntryBehind) {
    MakeLib({kDeclines});
    // The session is opened first, so the failed load below can come only from the missing entry
    // and not from the missing session.
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
    EXPECT_EQ(SearchSupportedProID(), 0);
    EXPECT_EQ(pNetDllInfo[0].dllId, 0);
    EXPECT_EQ(LoadLibraryByCommID(3), 0);
    EXPECT_EQ(IsLibraryLoaded(), 0);
}

TEST_F(Registry, InitMarksEveryEntryFree) {
    ASSERT_EQ(InitDllInfos(), 1);
    for (int i = 0; i < NET_DLL_TABLE_SIZE; ++i) {
        EXPECT_EQ(pNetDllInfo[i].dllId, -1) << i;
        EXPECT_EQ(pNetDllInfo[i].module, nullptr) << i;
    }
    // The load walks the table and stops at the first entry marked free (-1), so family 3 is never
    // found here.
    EXPECT_EQ(LoadLibraryByCommID(3), 0) << "a free entry ends the walk";
}

// With a recorded plug-in but no NetWorkInit, the load fails and must not leave the module mapped
// or the entry marked loaded.
TEST_F(Registry, LoadBeforeTheSessionFailsAndKeepsNothingLoaded) {
    MakeLib({kFamily3});
    ASSERT_EQ(SearchSupportedProID(), 1);
    EXPECT_EQ(LoadLibraryByCommID(3), 0);
    EXPECT_EQ(IsLibraryLoaded(), 0);
    EXPECT_FALSE(IsMapped(kFamily3));
    EXPECT_EQ(pNetDllInfo[0].loaded, 0);
    EXPECT_EQ(pNetDllInfo[0].module, nullptr);
}

// Loading calls InitModule once, then passes the session through VkcpSetNetWorkStatus. The status
// carries the session socket, router port 1040, and the local address and port given to
// NetWorkInit.
TEST_F(Registry, LoadHandsTheSessionToThePlugin) {
    LoadFamily3();
    EXPECT_EQ(IsLibraryLoaded(), 1);
    EXPECT_EQ(pNetDllInfo[0].loaded, 1);
    EXPECT_NE(pNetDllInfo[0].module, nullptr);
    const FakePluginCalls *calls = Calls(kFamily3);
    EXPECT_EQ(calls->initModule, 1);
    EXPECT_EQ(calls->lastStatus.initialised, 1);
    EXPECT_EQ(calls->lastStatus.socket, GetSocket());
    // The router address is still the broadcast address because discovery has not run yet.
    EXPECT_EQ(calls->lastStatus.routerAddr, 0xFFFFFFFFu);
    EXPECT_EQ(calls->lastStatus.routerPort, htons(1040));
    EXPECT_EQ(calls->lastStatus.localAddr, Loopback());
    EXPECT_EQ(calls->lastStatus.localPort, htons(61000));
}

// While family 3 is loaded, asking for family 4 reports success (also by a family 4 product) but
// maps nothing. Operations keep going to family 3.
TEST_F(Registry, SecondLoadOfAnotherFamilyKeepsTheFirst) {
    MakeLib({kFamily3, kFamily4});
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
    ASSERT_EQ(SearchSupportedProID(), 1);
    ASSERT_EQ(LoadLibraryByCommID(3), 1);
    EXPECT_EQ(LoadLibraryByCommID(4), 1);
    EXPECT_EQ(LoadLibraryByProID(0x00040101u), 1);
    EXPECT_FALSE(IsMapped(kFamily4));
    EXPECT_EQ(pNetDllInfo[1].loaded, 0);
    ASSERT_EQ(HeartBeat(100), 1);
    EXPECT_STREQ(Calls(kFamily3)->lastExport, "VkcpHeartBeat");
}

TEST_F(Registry, LoadFailsForUnknownFamilies) {
    MakeLib({kFamily3});
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
    ASSERT_EQ(SearchSupportedProID(), 1);
    EXPECT_EQ(LoadLibraryByCommID(-1), 0);
    // Family 0 matches the cleared entries left by the search, but their empty path cannot be
    // loaded.
    EXPECT_EQ(LoadLibraryByCommID(0), 0) << "cleared entries have family 0 but no path";
    EXPECT_EQ(LoadLibraryByCommID(5), 0);
    EXPECT_EQ(LoadLibraryByProID(0x12345678u), 0);
    EXPECT_EQ(IsLibraryLoaded(), 0);
    // 0x00030201 is a family 3 product (see the product table test), so loading by product finds
    // the recorded entry.
    EXPECT_EQ(LoadLibraryByProID(0x00030201u), 1);
}

// UnloadLibrary returns 1 only when a module was loaded, so a second call returns 0. The table
// entry survives, so reloading needs no new search.
TEST_F(Registry, UnloadReleasesOnceAndAllowsALaterLoad) {
    LoadFamily3();
    EXPECT_EQ(UnloadLibrary(), 1);
    EXPECT_EQ(IsLibraryLoaded(), 0);
    EXPECT_FALSE(IsMapped(kFamily3));
    EXPECT_EQ(UnloadLibrary(), 0);
    EXPECT_EQ(HeartBeat(100), 0) << "no plug-in module to forward to";
    EXPECT_EQ(LoadLibraryByCommID(3), 1);
    EXPECT_TRUE(IsMapped(kFamily3));
}

// A new search while a plug-in is loaded clears the table and drops that plug-in. The module must
// be unmapped afterwards, and loading again works from the fresh table.
TEST_F(Registry, SearchWhileLoadedReleasesThePluginInUse) {
    LoadFamily3();
    ASSERT_EQ(SearchSupportedProID(), 1);
    EXPECT_EQ(IsLibraryLoaded(), 0);
    EXPECT_FALSE(IsMapped(kFamily3)) << "the handle was dropped with the module still mapped";
    EXPECT_EQ(LoadLibraryByCommID(3), 1);
}

// A plug-in whose start-up fails is released at once and stays recorded.
TEST_F(Registry, PluginThatFailsItsStartUpIsReleased) {
    const struct {
        const char *name;
        PluginFile plugin;
    } cases[] = {
        {"without InitModule", kNoInitModule},
        {"InitModule returns 0", kInitFails},
        {"without VkcpSetNetWorkStatus", kNoSetStatus},
    };
    // The session is opened once for all cases, so each failed load is the plug-in's own doing.
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
    for (const auto &c : cases) {
        // Lib is rebuilt per case so that entry 0 is always the current case's module.
        fs::remove_all("Lib");
        MakeLib({c.plugin});
        ASSERT_EQ(SearchSupportedProID(), 1) << c.name;
        EXPECT_EQ(LoadLibraryByCommID(3), 0) << c.name;
        EXPECT_EQ(IsLibraryLoaded(), 0) << c.name;
        EXPECT_FALSE(IsMapped(c.plugin)) << c.name;
        // The failed load does not remove the entry from the table.
        EXPECT_EQ(pNetDllInfo[0].dllId, 3) << c.name << ": still recorded";
        EXPECT_EQ(pNetDllInfo[0].loaded, 0) << c.name;
        EXPECT_EQ(pNetDllInfo[0].module, nullptr) << c.name;
        EXPECT_EQ(HeartBeat(50), 0) << c.name << ": nothing to forward to";
    }
}

TEST_F(Registry, TableTakesFiftyPluginsAndIgnoresTheRest) {
    fs::create_directory("Lib");
    // The loop copies one module more than the table holds. The zero-padded names keep name order
    // equal to numeric order.
    for (int i = 0; i <= NET_DLL_TABLE_SIZE; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.so", i);
        fs::copy_file(kFamily4.built, fs::path("Lib") / name);
    }
    ASSERT_EQ(SearchSupportedProID(), 1);
    // The first NET_DLL_TABLE_SIZE names fill the table in order; the extra one is dropped without
    // error.
    for (int i = 0; i < NET_DLL_TABLE_SIZE; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.so", i);
        EXPECT_EQ(pNetDllInfo[i].dllId, 4) << i;
        EXPECT_STREQ(pNetDllInfo[i].fileName, name) << i;
    }
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
    // Every entry is family 4; the load takes the first of them, p00.so.
    EXPECT_EQ(LoadLibraryByCommID(4), 1);
    EXPECT_STREQ(pNetDllInfo[0].fileName, "p00.so");
    EXPECT_EQ(pNetDllInfo[0].loaded, 1);
}

TEST_F(Registry, OperationThePluginLacksFailsAndTheOthersGoOn) {
    MakeLib({kNoSave});
    ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
    ASSERT_EQ(SearchSupportedProID(), 1);
    ASSERT_EQ(LoadLibraryByCommID(3), 1);
    FakePluginCalls *calls = Calls(kNoSave);
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(RouterSave(50), 0);
    EXPECT_EQ(calls->calls, 0);
    EXPECT_EQ(RouterReboot(50), 1);
    EXPECT_STREQ(calls->lastExport, "VkcpReboot");
}

// Checks the edges of each family's product ranges and the gaps between single identifiers.
TEST(ProductFamilies, MapsRangesAndSingleIdentifiers) {
    struct Case {
        const char *name;
        std::uint32_t product;
        std::int32_t family; // 0: none
    };
    const Case cases[] = {
        {"first range, first id", 0x00020101u, 2},
        {"first range, last id", 0x00020105u, 2},
        {"just past the first range", 0x00020106u, 0},
        {"second range", 0x00020203u, 2},
        {"three-value range, last id", 0x00020303u, 2},
        {"fourth range, first id", 0x00020401u, 2},
        {"just past the fourth range", 0x00020404u, 0},
        {"family 3", 0x00030101u, 3},
        {"family 3, third id", 0x00030201u, 3},
        {"between the family 3 ids", 0x00030103u, 0},
        {"family 4", 0x00040102u, 4},
        {"zero", 0u, 0},
        {"all ones", 0xFFFFFFFFu, 0},
    };
    for (const Case &c : cases) {
        // -7 is a sentinel that shows whether a miss writes the out value.
        std::int32_t family = -7;
        // The result is 1 exactly when a family is found.
        EXPECT_EQ(GetDllIdByProId(c.product, &family), c.family != 0 ? 1 : 0) << c.name;
        if (c.family != 0) {
            EXPECT_EQ(family, c.family) << c.name;
        } else {
            EXPECT_EQ(family, -7) << c.name << ": the out value is left alone";
        }
    }
    // A null out pointer fails even for a known product.
    EXPECT_EQ(GetDllIdByProId(0x00030101u, nullptr), 0);
}

} // namespace
} // namespace zrai_test
