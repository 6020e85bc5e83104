// The real stack against the emulator: the access library, the plug-in from
// the program folder's Lib/ and the codec, talking over loopback to a
// routersim this fixture starts, inside the test's own network namespace.
#pragma once

#include "routersim_process.h"

#include "md5.h"
#include "vkcp2.h"
#include "zrai_api.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace integration {

namespace fs = std::filesystem;

constexpr int kReplyMs = 300;
constexpr std::uint32_t kFactoryProduct = 0x00030101u;

inline Ipv4Value Ip(const char *dotted) {
    in_addr address{};
    inet_pton(AF_INET, dotted, &address);
    return address.s_addr;
}

inline bool UseLogin(const std::string &userAndPassword) {
    unsigned char digest[ORV_MD5_DIGEST_SIZE];
    OrvMd5(userAndPassword.data(), userAndPassword.size(), digest, sizeof digest);
    return SetEncryptKey(digest, VKCP2_KEY_SIZE) == 1;
}

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvane-integration-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        statePath_ = (folder_ / "router.state").string();
        router_ = std::make_unique<RouterSimProcess>((folder_ / "routersim.log").string());
        NetWorkClean();
        UnloadLibrary();
        ASSERT_TRUE(UseLogin("pakorvintelum"));
    }

    void TearDown() override {
        if (IsNetWorkInit() != 0) {
            SetConfigEnd(kReplyMs);
        }
        NetWorkClean();
        UnloadLibrary();
        router_->Stop();
        if (HasFailure()) {
            std::cerr << "--- routersim log ---\n" << router_->Log();
        }
        fs::remove_all(folder_);
    }

    // Starts the emulator on loopback with the state file of this test.
    void StartRouter(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--address", "127.0.0.1", "--state", statePath_};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(router_->Start(args));
    }

    // Discovery until the router answers or the deadline passes.
    bool Discover(std::uint32_t *productId, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (GetRouterID(productId, 100) == 1) {
                return true;
            }
        }
        return false;
    }

    // The network check's road: session on loopback, router found, plug-in loaded.
    void OpenSession() {
        ASSERT_EQ(NetWorkInit(Ip("127.0.0.1"), htons(VKCP2_LOCAL_PORT)), 1);
        std::uint32_t product = 0;
        ASSERT_TRUE(Discover(&product, std::chrono::seconds(5)));
        ASSERT_EQ(product, kFactoryProduct);
        ASSERT_EQ(InitDllInfos(), 1);
        ASSERT_EQ(SearchSupportedProID(), 1) << "dist/Lib must hold the plug-in";
        ASSERT_EQ(LoadLibraryByCommID(3), 1);
    }

    fs::path folder_;
    std::string statePath_;
    std::unique_ptr<RouterSimProcess> router_;
};

} // namespace integration
