// A scratch program folder for each test: the access library looks for
// plug-ins in ./Lib, so the test moves into a fresh folder, puts there the
// stand-in plug-ins it needs and gives the library a clean table and session.
#pragma once

#include "fake_plugin.h"
#include "zrai_api.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>

namespace zrai_test {

namespace fs = std::filesystem;

struct PluginFile {
    const char *built; // path of the built module
    const char *name;  // file name in Lib/
};

inline const PluginFile kFamily3{FAKE_PLUGIN_F3, "fake_f3.so"};
inline const PluginFile kFamily4{FAKE_PLUGIN_F4, "fake_f4.so"};
inline const PluginFile kNoInfo{FAKE_PLUGIN_NOINFO, "no_info.so"};
inline const PluginFile kDeclines{FAKE_PLUGIN_DECLINES, "declines.so"};
inline const PluginFile kNoInitModule{FAKE_PLUGIN_NO_INIT, "no_init.so"};
inline const PluginFile kInitFails{FAKE_PLUGIN_INIT_FAILS, "init_fails.so"};
inline const PluginFile kNoSetStatus{FAKE_PLUGIN_NO_STATUS, "no_status.so"};
inline const PluginFile kNoSave{FAKE_PLUGIN_NO_SAVE, "no_save.so"};

inline std::uint32_t Loopback() {
    return htonl(INADDR_LOOPBACK);
}

class ZrAiTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        char pattern[] = "/tmp/zrai-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        fs::current_path(folder_);
        ResetLibrary();
    }

    void TearDown() override {
        ResetLibrary();
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    static void ResetLibrary() {
        NetWorkClean();
        UnloadLibrary();
        InitDllInfos();
        // Any key: without one no request can even be built.
        const unsigned char key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_EQ(SetEncryptKey(key, 8), 1);
    }

    void MakeLib(std::initializer_list<PluginFile> plugins) {
        fs::create_directory("Lib");
        for (const PluginFile &p : plugins) {
            fs::copy_file(p.built, fs::path("Lib") / p.name);
        }
    }

    // The copy the library mapped, if any; without adding a reference.
    static bool IsMapped(const PluginFile &p) {
        const std::string path = std::string("./Lib/") + p.name;
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) {
            dlclose(handle);
        }
        return handle != nullptr;
    }

    // What the loaded stand-in recorded; null when it is not loaded.
    static FakePluginCalls *Calls(const PluginFile &p) {
        const std::string path = std::string("./Lib/") + p.name;
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) {
            return nullptr;
        }
        auto state = reinterpret_cast<FakePluginStateFn>(dlsym(handle, "FakePluginState"));
        dlclose(handle); // the library still holds its own reference
        return state != nullptr ? state() : nullptr;
    }

    // Opens the session on loopback and loads the family 3 stand-in.
    void LoadFamily3() {
        MakeLib({kFamily3});
        ASSERT_EQ(NetWorkInit(Loopback(), htons(61000)), 1);
        ASSERT_EQ(SearchSupportedProID(), 1);
        ASSERT_EQ(LoadLibraryByCommID(3), 1);
        ASSERT_NE(Calls(kFamily3), nullptr);
    }

private:
    fs::path previous_;
    fs::path folder_;
};

} // namespace zrai_test
