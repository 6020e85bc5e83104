/*
 * Drives the whole client stack against a routersim child process on loopback. Each test starts
 * the emulator through the RouterTest fixture, then either opens a full session with OpenSession
 * or does the discovery and plug-in steps by hand. ReadEverything makes the wizard's nine reads in
 * a fixed order, and ExpectFactorySettings holds them to the emulator's defaults, so tests that
 * change settings check their own readbacks instead. Write tests read, modify, write and read
 * again, so fields outside a case travel back unchanged. The emulator's log is searched to prove
 * how requests travelled, and the last test runs the command-line tool as a separate process.
 */
#include "router_fixture.h"

#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace integration {
namespace {

using Stack = RouterTest;

// Collects the output of every read ReadEverything makes; the members are initialised so a field
// no read filled in holds zero or -1 rather than an indeterminate value.
struct Everything {
    LanStatus lan{};
    std::int32_t wanType = -1;
    char mac[MAC_TEXT_SIZE] = {};
    char factoryMac[MAC_TEXT_SIZE] = {};
    BasicInfo basic{};
    WlsBasicInfo wls{};
    WlsAllInfo all{};
    std::int32_t physical = -1;
    std::int32_t logical = -1;
};

// Every read the wizard makes; each operation gets `tries` chances, as a
// caller that repeats a failed read would give it.
::testing::AssertionResult ReadEverything(Everything *e, int tries = 1, int replyMs = kReplyMs) {
    // The table fixes the order of the reads. The lambdas capture e and replyMs by reference,
    // which holds because the table lives only for this call. Each returns the library's status,
    // and only 1 counts as success.
    const std::pair<const char *, std::function<std::int32_t()>> reads[] = {
        {"LAN status", [&] { return GetLanStatus(&e->lan, replyMs); }},
        {"WAN status", [&] { return GetWanStatus(1, &e->wanType, replyMs); }},
        {"WAN MAC", [&] { return GetMacAddr(1, 0, e->mac, replyMs); }},
        {"factory MAC", [&] { return GetMacAddr(1, 1, e->factoryMac, replyMs); }},
        {"basic settings", [&] { return GetBasicInfo(1, &e->basic, replyMs); }},
        {"wireless settings", [&] { return GetWlsBasicInfo(1, &e->wls, replyMs); }},
        {"all settings", [&] { return GetWlsAllInfo(1, &e->all, replyMs); }},
        {"physical link", [&] { return GetPhLinkStatus(1, &e->physical, replyMs); }},
        {"logical link", [&] { return GetLogicLinkStatus(1, &e->logical, replyMs); }},
    };
    for (const auto &[name, read] : reads) {
        bool done = false;
        // A read is repeated until it returns 1 or tries runs out; with the default of one try, a
        // single failure ends the whole call and no later read is made.
        for (int i = 0; i < tries && !done; ++i) {
            done = read() == 1;
        }
        if (!done) {
            // GetQvLastError is taken right after the last failed try, so the message carries that
            // try's error.
            return ::testing::AssertionFailure()
                   << "reading " << name << " failed, error " << GetQvLastError();
        }
    }
    return ::testing::AssertionSuccess();
}

// The LAN address expected here is the --address the fixture passes to the emulator, so it follows
// StartRouter rather than a fixed default.
void ExpectFactorySettings(const Everything &e) {
    EXPECT_EQ(e.lan.lanIp, Ip("127.0.0.1"));
    EXPECT_EQ(e.lan.lanMask, Ip("255.255.255.0"));
    EXPECT_EQ(e.wanType, CONN_TYPE_DYNAMIC_IP);
    EXPECT_STREQ(e.mac, "00-1A-2B-3C-4D-5E");
    EXPECT_STREQ(e.factoryMac, "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(e.basic.dynMtu, 1500);
    EXPECT_EQ(e.basic.dynDnsAuto, 1);
    EXPECT_EQ(e.basic.staticMtu, 1500);
    EXPECT_EQ(e.basic.pppMtu, 1492);
    EXPECT_EQ(e.basic.pppDnsAuto, 1);
    EXPECT_STREQ(e.basic.pppUser, "");
    EXPECT_STREQ(e.wls.ssid, "Orvane");
    EXPECT_EQ(e.wls.apMode, 1);
    EXPECT_EQ(e.wls.ssidBroadcast, 1);
    EXPECT_EQ(e.wls.channel, 6);
    EXPECT_EQ(e.wls.region, 1);
    EXPECT_EQ(e.wls.wlanMode, 9) << "travels with the access point mode";
    EXPECT_EQ(e.wls.multiSsid, 0);
    EXPECT_EQ(e.wls.secType, SEC_TYPE_NONE);
    EXPECT_EQ(e.wls.wepAuth, 0) << "router code 3 is automatic";
    EXPECT_EQ(e.all.wlsAdv.beaconInterval, 100);
    EXPECT_EQ(e.all.wlsAdv.rtsThreshold, 2347);
    EXPECT_EQ(e.all.wlsAdv.fragThreshold, 2346);
    EXPECT_EQ(e.all.wlsAdv.wmmEnable, 1);
    EXPECT_STREQ(e.all.wlsBasic.ssid, "Orvane");
    EXPECT_EQ(e.all.basic.dynMtu, 1500);
    EXPECT_EQ(e.physical, LINK_UP);
    EXPECT_EQ(e.logical, LINK_UP);
}

// OpenSession finds the router by discovery; the log must show a broadcast discover, and no read
// made after it may be logged as broadcast.
TEST_F(Stack, DiscoveryByBroadcastThenReadsEverything) {
    StartRouter();
    OpenSession();
    std::uint32_t routerAddr = 0;
    ASSERT_EQ(GetRouterIp(&routerAddr), 1);
    EXPECT_EQ(routerAddr, Ip("127.0.0.1"));
    // These finds depend on the emulator's own log wording for how a request arrived.
    EXPECT_NE(router_->Log().find("(broadcast) discover"), std::string::npos);

    Everything e;
    ASSERT_TRUE(ReadEverything(&e));
    ExpectFactorySettings(e);
    EXPECT_EQ(router_->Log().find("(broadcast) read"), std::string::npos)
        << "after discovery requests go to the router alone";
}

// Each case starts from the router's current settings, so the WAN cases build on one another in
// order: the PPPoE check expects the static address written by the case before it, and reordering
// the table breaks that check.
TEST_F(Stack, EveryWriteReadsBack) {
    StartRouter();
    OpenSession();

    struct WanCase {
        const char *name;
        std::function<void(BasicInfo &)> fill;
        std::function<void(const BasicInfo &)> check;
    };
    const WanCase wanCases[] = {
        {"static IP",
         [](BasicInfo &b) {
             b.connType = CONN_TYPE_STATIC_IP;
             b.staticIp = Ip("203.0.113.7");
             b.staticMask = Ip("255.255.255.0");
             b.staticGateway = Ip("203.0.113.1");
             b.staticDns1 = Ip("198.51.100.53");
             b.staticDns2 = 0;
             b.staticMtu = 1400;
         },
         [](const BasicInfo &b) {
             EXPECT_EQ(b.staticIp, Ip("203.0.113.7"));
             EXPECT_EQ(b.staticMask, Ip("255.255.255.0"));
             EXPECT_EQ(b.staticGateway, Ip("203.0.113.1"));
             EXPECT_EQ(b.staticDns1, Ip("198.51.100.53"));
             EXPECT_EQ(b.staticDns2, 0u);
             EXPECT_EQ(b.staticMtu, 1400);
         }},
        {"PPPoE with spaces and an empty service",
         [](BasicInfo &b) {
             b.connType = CONN_TYPE_PPPOE;
             std::strcpy(b.pppUser, "user name@isp");
             std::strcpy(b.pppPassword, "pa ss");
             b.pppServiceName[0] = '\0';
             std::strcpy(b.pppAcName, "ac1");
             b.pppMtu = 1480;
             b.pppDnsAuto = 0;
             b.pppDns1 = Ip("9.9.9.9");
             b.pppIspIpEnable = 1;
             b.pppIspIp = Ip("100.64.0.9");
         },
         [](const BasicInfo &b) {
             EXPECT_STREQ(b.pppUser, "user name@isp");
             EXPECT_STREQ(b.pppPassword, "pa ss");
             EXPECT_STREQ(b.pppServiceName, "");
             EXPECT_STREQ(b.pppAcName, "ac1");
             EXPECT_EQ(b.pppMtu, 1480);
             EXPECT_EQ(b.pppDnsAuto, 0);
             EXPECT_EQ(b.pppDns1, Ip("9.9.9.9"));
             EXPECT_EQ(b.pppIspIpEnable, 1);
             EXPECT_EQ(b.pppIspIp, Ip("100.64.0.9"));
             EXPECT_EQ(b.staticIp, Ip("203.0.113.7")) << "other types keep their settings";
         }},
        {"dynamic IP",
         [](BasicInfo &b) {
             b.connType = CONN_TYPE_DYNAMIC_IP;
             b.dynMtu = 1450;
             b.dynDnsAuto = 0;
             b.dynDns1 = Ip("1.0.0.1");
             b.dynDns2 = Ip("1.1.1.1");
         },
         [](const BasicInfo &b) {
             EXPECT_EQ(b.dynMtu, 1450);
             EXPECT_EQ(b.dynDnsAuto, 0);
             EXPECT_EQ(b.dynDns1, Ip("1.0.0.1"));
             EXPECT_EQ(b.dynDns2, Ip("1.1.1.1"));
         }},
    };
    for (const WanCase &c : wanCases) {
        SCOPED_TRACE(c.name);
        BasicInfo written{};
        // Starting from a read, not a zeroed struct, sends every field the fill leaves alone back
        // with its current value.
        ASSERT_EQ(GetBasicInfo(1, &written, kReplyMs), 1);
        c.fill(written);
        ASSERT_EQ(SetBasicInfo(1, &written, kReplyMs), 1);
        BasicInfo read{};
        std::int32_t connType = -1;
        ASSERT_EQ(GetBasicInfo(1, &read, kReplyMs), 1);
        // The connection type is also read through GetWanStatus, so the active type must match
        // what was written, not just the stored field.
        ASSERT_EQ(GetWanStatus(1, &connType, kReplyMs), 1);
        EXPECT_EQ(connType, written.connType);
        c.check(read);
    }

    struct WlsCase {
        const char *name;
        std::function<void(WlsBasicInfo &)> fill;
        std::function<void(const WlsBasicInfo &)> check;
    };
    const WlsCase wlsCases[] = {
        {"WPA2 pre-shared key",
         [](WlsBasicInfo &w) {
             std::strcpy(w.ssid, "home net");
             w.channel = 11;
             w.ssidBroadcast = 0;
             w.secType = SEC_TYPE_WPA_PSK;
             w.wpaVersion = 2; // the protocol's code for WPA2
             std::strcpy(w.pskSecret, "correct horse battery");
         },
         [](const WlsBasicInfo &w) {
             EXPECT_STREQ(w.ssid, "home net");
             EXPECT_EQ(w.channel, 11);
             EXPECT_EQ(w.ssidBroadcast, 0);
             EXPECT_EQ(w.secType, SEC_TYPE_WPA_PSK);
             EXPECT_EQ(w.wpaVersion, 4) << "a read reports WPA2 as 4";
             EXPECT_STREQ(w.pskSecret, "correct horse battery");
         }},
        {"WEP with automatic authentication",
         [](WlsBasicInfo &w) {
             // The WEP case builds on the WPA2 case's settings, since it too starts from the last
             // read.
             w.secType = SEC_TYPE_WEP;
             w.wepAuth = 0;
             w.wepKeyFormat = 2;
             w.wepDefaultKey = 1;
             w.wepKeyLength = 13;
             std::strcpy(w.wepKey, "abcdefghijklm");
         },
         [](const WlsBasicInfo &w) {
             EXPECT_EQ(w.secType, SEC_TYPE_WEP);
             EXPECT_EQ(w.wepAuth, 0);
             EXPECT_EQ(w.wepKeyLength, 13);
             EXPECT_STREQ(w.wepKey, "abcdefghijklm");
         }},
        {"no security", [](WlsBasicInfo &w) { w.secType = SEC_TYPE_NONE; },
         [](const WlsBasicInfo &w) { EXPECT_EQ(w.secType, SEC_TYPE_NONE); }},
    };
    // Same read, fill, write, read cycle as the WAN cases.
    for (const WlsCase &c : wlsCases) {
        SCOPED_TRACE(c.name);
        WlsBasicInfo written{};
        ASSERT_EQ(GetWlsBasicInfo(1, &written, kReplyMs), 1);
        c.fill(written);
        ASSERT_EQ(SetWlsBasicInfo(1, &written, kReplyMs), 1);
        WlsBasicInfo read{};
        ASSERT_EQ(GetWlsBasicInfo(1, &read, kReplyMs), 1);
        c.check(read);
    }

    // Cloning changes only the MAC read with the second argument 0; the one read with 1 must keep
    // the factory value.
    ASSERT_EQ(CloneMacAddr(1, "02-00-00-AB-CD-EF", kReplyMs), 1);
    char mac[MAC_TEXT_SIZE] = {};
    char factory[MAC_TEXT_SIZE] = {};
    ASSERT_EQ(GetMacAddr(1, 0, mac, kReplyMs), 1);
    ASSERT_EQ(GetMacAddr(1, 1, factory, kReplyMs), 1);
    EXPECT_STREQ(mac, "02-00-00-AB-CD-EF");
    EXPECT_STREQ(factory, "00-1A-2B-3C-4D-5E");
}

// A reboot time of 1000 keeps the emulator silent long enough for the 50 ms read after
// RouterReboot to fail. Only the write made before RouterSave should survive the reboot; the
// second write is accepted but never saved.
TEST_F(Stack, SavedSettingsSurviveRebootAndRestart) {
    StartRouter({"--reboot-time", "1000"});
    OpenSession();
    WlsBasicInfo wls{};
    ASSERT_EQ(GetWlsBasicInfo(1, &wls, kReplyMs), 1);
    std::strcpy(wls.ssid, "saved");
    ASSERT_EQ(SetWlsBasicInfo(1, &wls, kReplyMs), 1);
    ASSERT_EQ(RouterSave(kReplyMs), 1);
    std::strcpy(wls.ssid, "not saved");
    ASSERT_EQ(SetWlsBasicInfo(1, &wls, kReplyMs), 1);

    ASSERT_EQ(RouterReboot(kReplyMs), 1);
    std::int32_t link = 0;
    EXPECT_EQ(GetPhLinkStatus(1, &link, 50), 0) << "a rebooting router is silent";
    std::uint32_t product = 0;
    // Discover polls until the rebooted router answers; the reads then go through the session
    // opened before the reboot.
    ASSERT_TRUE(Discover(&product, std::chrono::seconds(5)));
    EXPECT_EQ(product, kFactoryProduct);
    WlsBasicInfo after{};
    ASSERT_EQ(GetWlsBasicInfo(1, &after, kReplyMs), 1);
    EXPECT_STREQ(after.ssid, "saved");

    // A new router process on the same state file starts with the saved settings.
    ASSERT_EQ(router_->Stop(), 0);
    // The same statePath_ is passed again and the client's session is kept, so only the emulator
    // process is new.
    StartRouter();
    ASSERT_TRUE(Discover(&product, std::chrono::seconds(5)));
    WlsBasicInfo restarted{};
    ASSERT_EQ(GetWlsBasicInfo(1, &restarted, kReplyMs), 1);
    EXPECT_STREQ(restarted.ssid, "saved");
}

// The emulator reports another product after a reboot of 100; Discover must return the new ID
// rather than the one OpenSession saw.
TEST_F(Stack, ProductChangedByRebootIsReported) {
    StartRouter({"--reboot-time", "100", "--product-after-reboot", "0x00040101"});
    OpenSession();
    ASSERT_EQ(RouterReboot(kReplyMs), 1);
    std::uint32_t product = 0;
    ASSERT_TRUE(Discover(&product, std::chrono::seconds(5)));
    EXPECT_EQ(product, 0x00040101u);
}

// The fixture's key is refused by a router with its own login. The key comes from user and
// password joined with no separator, so admin:s3cret becomes UseLogin("admins3cret"), and
// switching keys needs no new session.
TEST_F(Stack, RefusedKeyThenTheRightLogin) {
    StartRouter({"--login", "admin:s3cret"});
    ASSERT_EQ(NetWorkInit(Ip("127.0.0.1"), htons(VKCP2_LOCAL_PORT)), 1);
    std::uint32_t product = 0;
    EXPECT_EQ(GetRouterID(&product, kReplyMs), 0);
    EXPECT_EQ(GetQvLastError(), VKCP2_ERR_REFUSED);

    ASSERT_TRUE(UseLogin("admins3cret"));
    ASSERT_EQ(GetRouterID(&product, kReplyMs), 1);
    ASSERT_EQ(SearchSupportedProID(), 1);
    ASSERT_EQ(LoadLibraryByCommID(3), 1);
    LanStatus lan{};
    ASSERT_EQ(GetLanStatus(&lan, kReplyMs), 1);

    // The key is checked on every request, not only at discovery.
    ASSERT_TRUE(UseLogin("pakorvintelum"));
    EXPECT_EQ(GetLanStatus(&lan, kReplyMs), 0);
    EXPECT_EQ(GetQvLastError(), VKCP2_ERR_REFUSED);
}

// After NetWorkClean every call must fail instead of using the stored socket number, which this
// test gives to an unrelated socket.
TEST_F(Stack, ClosedSessionIsNeverUsedThroughAReusedSocketNumber) {
    StartRouter();
    OpenSession();
    const int closed = GetSocket();
    ASSERT_EQ(NetWorkClean(), 1);
    // The next socket of the process gets the lowest free number: the one
    // just closed. Replies to it would reach this unrelated socket.
    const int unrelated = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // If the number differs, the premise does not hold and the test stops, since the later checks
    // would then prove nothing.
    ASSERT_EQ(unrelated, closed);
    LanStatus lan{};
    // All three calls must fail; a success would mean a request went out on, or a reply came in
    // through, the unrelated socket.
    EXPECT_EQ(HeartBeat(kReplyMs), 0);
    EXPECT_EQ(RouterSave(kReplyMs), 0);
    EXPECT_EQ(GetLanStatus(&lan, kReplyMs), 0);
    close(unrelated);

    // A new session reaches the plug-in that stayed loaded.
    ASSERT_EQ(NetWorkInit(Ip("127.0.0.1"), htons(VKCP2_LOCAL_PORT)), 1);
    // No plug-in load happens here, so the read must go through the plug-in loaded by OpenSession.
    EXPECT_EQ(GetLanStatus(&lan, kReplyMs), 1);
    EXPECT_EQ(lan.lanIp, Ip("127.0.0.1"));
}

// The path is copied into a std::string before UnloadLibrary, so the check does not depend on the
// entry afterwards. RTLD_NOLOAD makes dlopen return a handle only for a module that is still
// mapped, and that handle is closed so the test leaves no reference of its own.
TEST_F(Stack, UnloadedPluginLeavesNothingMapped) {
    StartRouter();
    OpenSession();
    const std::string path = pNetDllInfo[0].path;
    ASSERT_EQ(UnloadLibrary(), 1);
    void *still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the module stayed mapped, with its state";
    if (still != nullptr) {
        dlclose(still);
    }
    // Loaded afresh, it starts without the old session and takes the current one.
    ASSERT_EQ(LoadLibraryByCommID(3), 1);
    LanStatus lan{};
    EXPECT_EQ(GetLanStatus(&lan, kReplyMs), 1);
}

// With --logic-link connect the logical link starts down and must come up after SetWanConn, once
// the connect time of 100 has passed.
TEST_F(Stack, WanConnectBringsTheLogicalLinkUp) {
    StartRouter({"--logic-link", "connect", "--connect-time", "100"});
    OpenSession();
    std::int32_t link = -1;
    ASSERT_EQ(GetLogicLinkStatus(1, &link, kReplyMs), 1);
    EXPECT_EQ(link, LINK_DOWN);
    ASSERT_EQ(SetWanConn(1, 1, kReplyMs), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop has no sleep: it reads again as soon as each reply arrives, for at most five
    // seconds.
    while (link != LINK_UP && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(GetLogicLinkStatus(1, &link, kReplyMs), 1);
    }
    EXPECT_EQ(link, LINK_UP);
}

// A physical link held down keeps the logical link down even after a connect request, while both
// status reads still succeed.
TEST_F(Stack, LinkThatStaysDown) {
    StartRouter({"--ph-link", "down"});
    OpenSession();
    ASSERT_EQ(SetWanConn(1, 1, kReplyMs), 1);
    std::int32_t physical = -1;
    std::int32_t logical = -1;
    ASSERT_EQ(GetPhLinkStatus(1, &physical, kReplyMs), 1);
    ASSERT_EQ(GetLogicLinkStatus(1, &logical, kReplyMs), 1);
    EXPECT_EQ(physical, LINK_DOWN);
    EXPECT_EQ(logical, LINK_DOWN);
}

TEST_F(Stack, ReadsEverythingThroughLossDuplicatesAndForeignSerials) {
    // About 30% of the exchanges lose a packet; the seed fixes which ones.
    StartRouter({"--loss-in", "15", "--loss-out", "15", "--duplicate", "20", "--foreign-serial",
                 "10", "--seed", "7"});
    // The session is opened step by step here instead of through OpenSession; Discover's loop
    // rides out lost discovery packets.
    ASSERT_EQ(NetWorkInit(Ip("127.0.0.1"), htons(VKCP2_LOCAL_PORT)), 1);
    std::uint32_t product = 0;
    ASSERT_TRUE(Discover(&product, std::chrono::seconds(5)));
    ASSERT_EQ(SearchSupportedProID(), 1);
    ASSERT_EQ(LoadLibraryByCommID(3), 1);

    Everything e;
    // Three tries of 150 ms per read give lost or confused exchanges room to recover while
    // bounding the run time. The log finds below prove that each kind of fault really happened
    // with this seed.
    ASSERT_TRUE(ReadEverything(&e, 3, 150));
    ExpectFactorySettings(e);
    const std::string log = router_->Log();
    EXPECT_NE(log.find("request dropped"), std::string::npos);
    EXPECT_NE(log.find("[reply dropped]"), std::string::npos);
    EXPECT_NE(log.find("[duplicate]"), std::string::npos);
    EXPECT_NE(log.find("[foreign serial]"), std::string::npos);
}

// Runs the command-line tool as its own process against a router that accepts only admin:pw,
// checking each case's exit code and a piece of its output.
TEST_F(Stack, OrvanectlFindsAndShowsTheRouter) {
    StartRouter({"--login", "admin:pw"});
    struct Case {
        const char *name;
        std::vector<std::string> args;
        int exitCode;
        const char *output;
    };
    const Case cases[] = {
        {"discover",
         {"--local", "127.0.0.1", "--login", "admin:pw", "discover"},
         0,
         "0x00030101 at 127.0.0.1, family 3"},
        {"show",
         {"--local", "127.0.0.1", "--login", "admin:pw", "--timeout", "500", "show"},
         0,
         "SSID \"Orvane\""},
        {"factory login refused", {"--local", "127.0.0.1", "discover"}, 6, "refused the login"},
        {"no command", {"--local", "127.0.0.1"}, 2, "usage: orvanectl"},
        {"address of no device", {"--local", "192.0.2.1", "discover"}, 3, "cannot open"},
        {"no router",
         {"--local", "127.0.0.1", "--timeout", "50", "discover"},
         4,
         "no router answered"},
    };
    for (const Case &c : cases) {
        // The no-router case stops the emulator first, so it must stay last in the table; any case
        // after it would find no router.
        if (std::string(c.name) == "no router") {
            ASSERT_EQ(router_->Stop(), 0);
        }
        // Each case writes its output to its own file, named after the case, in the test folder.
        const std::string log = (folder_ / (std::string(c.name) + ".out")).string();
        RouterSimProcess ctl(log, ORVANECTL_PATH, true);
        ASSERT_TRUE(ctl.Start(c.args)) << c.name;
        // The 30 second limit bounds a tool that hangs.
        EXPECT_EQ(ctl.WaitExit(std::chrono::seconds(30)), c.exitCode) << c.name;
        EXPECT_NE(ctl.Log().find(c.output), std::string::npos) << c.name << ":\n" << ctl.Log();
    }
}

} // namespace
} // namespace integration
