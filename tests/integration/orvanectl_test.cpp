// orvanectl as a technician or a script runs it, against routersim in the
// test's own network namespace: its output, its exit codes and what reaches
// the router's saved state.
#include "router_fixture.h"

#include <sys/stat.h>

namespace integration {
namespace {

// `exitCode` stays -1 when the program could not be spawned; a run killed by a signal is given 128
// plus the signal number.
struct CtlRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Returns an empty string when the file is missing, so a run whose output files were never created
// reads as empty output.
std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Orvanectl : public RouterTest {
protected:
    // Standard output apart from standard error, so the JSON is judged alone.
    CtlRun Ctl(std::vector<std::string> args) {
        // Each run gets its own numbered output files, e.g. the third run writes to ctl3.out and
        // ctl3.err, so earlier outputs are not overwritten.
        const std::string name = "ctl" + std::to_string(++runs_);
        const fs::path outPath = folder_ / (name + ".out");
        const fs::path errPath = folder_ / (name + ".err");
        // Every run talks to the local router with a 500 ms timeout; the test's own arguments come
        // after these options.
        std::vector<std::string> argv{ORVANECTL_PATH, "--local", "127.0.0.1", "--timeout", "500"};
        argv.insert(argv.end(), args.begin(), args.end());
        // `posix_spawn` wants a null-terminated array of writable pointers into `argv`, which must
        // stay alive until the spawn returns.
        std::vector<char *> raw;
        for (std::string &a : argv) {
            raw.push_back(a.data());
        }
        raw.push_back(nullptr);
        // Both streams go to files opened fresh for each run, which keeps the JSON on standard
        // output away from messages on standard error.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        CtlRun run;
        // `raw[0]` is used as a path, not searched for on PATH, and the child inherits this
        // process's environment.
        if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            // A child killed by signal 9, for example, gives 137.
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadText(outPath);
        run.err = ReadText(errPath);
        return run;
    }

    // The JSON read by an outside parser; it prints the listed paths one a
    // line as path=value in JSON form, so null and numbers stay visible.
    std::string JsonPaths(const std::string &json, const std::vector<std::string> &paths) {
        // The document goes to a file and the paths go on the command line, so the paths must not
        // hold spaces or shell characters.
        const fs::path in = folder_ / "doc.json";
        const fs::path out = folder_ / "paths.txt";
        std::ofstream(in) << json;
        std::string list;
        for (const std::string &p : paths) {
            list += (list.empty() ? "" : " ") + p;
        }
        // Each path is split on dots and walked key by key; `json.dumps` with `ensure_ascii=False`
        // keeps non-ASCII text as raw UTF-8 bytes so the expected strings match byte for byte, and
        // a missing key's traceback ends up in the output file.
        const std::string command = "python3 -c 'import json,sys\n"
                                    "d=json.load(open(sys.argv[1]))\n"
                                    "for p in sys.argv[2:]:\n"
                                    "    v=d\n"
                                    "    for k in p.split(\".\"): v=v[k]\n"
                                    "    print(p+\"=\"+json.dumps(v, ensure_ascii=False))' " +
                                    in.string() + " " + list + " > " + out.string() + " 2>&1";
        // On failure the parser's output and the document are both printed, so a bad JSON or a
        // wrong path can be told apart.
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(out) << "\n" << json;
        return ReadText(out);
    }

    // Stops the running router, which must exit with 0, and starts it again with other settings on
    // the same fixture paths.
    void RestartRouter(std::vector<std::string> extra) {
        ASSERT_EQ(router_->Stop(), 0);
        StartRouter(std::move(extra));
    }

    // Counts the runs for the output file names; each test starts again from zero.
    int runs_ = 0;
};

// A router with secrets in every place that holds one, and texts that need
// escaping in JSON.
const std::vector<std::string> kSecretRouter = {"--set", "wan_typ 1 2",
                                                "--set", "wan_ppp_usr 1 user\"name\\x",
                                                "--set", "wan_ppp_pwd 1 ppp-secret",
                                                "--set", "wlan_mbssid_str 1 Caf\xC3\xA9 \"net\"",
                                                "--set", "wlan_security_en 1 1",
                                                "--set", "wlan_Auth 1 3",
                                                "--set", "wlan_secSubType3 1 2",
                                                "--set", "wlan_PskSecret 1 psk-secret-123"};

// Secrets are masked in both text and JSON output unless `--show-secrets` is given, while the
// texts holding a quote, a backslash or non-ASCII bytes must come out correctly escaped.
TEST_F(Orvanectl, ShowHidesSecretsInTextAndJsonUnlessAsked) {
    StartRouter(kSecretRouter);

    const CtlRun text = Ctl({"show"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("password ***"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("(WPA2): ***"), std::string::npos) << text.out;

    const CtlRun json = Ctl({"--json", "show"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Neither output may hold the PPP password or the WPA key anywhere, not only in the fields
    // checked below.
    for (const CtlRun *run : {&text, &json}) {
        EXPECT_EQ(run->out.find("ppp-secret"), std::string::npos) << run->out;
        EXPECT_EQ(run->out.find("psk-secret"), std::string::npos) << run->out;
    }
    // In JSON a hidden secret is `null` and its presence is shown by `password_set`; the quote and
    // backslash of the user name and the quotes in the SSID are escaped, and numbers and booleans
    // keep their JSON types.
    EXPECT_EQ(
        JsonPaths(json.out, {"router.product_id", "router.address", "router.family", "lan.address",
                             "wan.type", "wan.type_name", "wan.mac", "wan.dynamic.mtu",
                             "wan.dynamic.dns_auto", "wan.pppoe.user", "wan.pppoe.password",
                             "wan.pppoe.password_set", "wan.link.physical", "wireless.ssid",
                             "wireless.channel", "wireless.security", "wireless.wpa.version",
                             "wireless.wpa.key", "wireless.wep.key"}),
        "router.product_id=196865\n"
        "router.address=\"127.0.0.1\"\n"
        "router.family=3\n"
        "lan.address=\"127.0.0.1\"\n"
        "wan.type=2\n"
        "wan.type_name=\"pppoe\"\n"
        "wan.mac=\"00-1A-2B-3C-4D-5E\"\n"
        "wan.dynamic.mtu=1500\n"
        "wan.dynamic.dns_auto=true\n"
        "wan.pppoe.user=\"user\\\"name\\\\x\"\n"
        "wan.pppoe.password=null\n"
        "wan.pppoe.password_set=true\n"
        "wan.link.physical=\"up\"\n"
        "wireless.ssid=\"Caf\xC3\xA9 \\\"net\\\"\"\n"
        "wireless.channel=6\n"
        "wireless.security=\"wpa-psk\"\n"
        "wireless.wpa.version=\"WPA2\"\n"
        "wireless.wpa.key=null\n"
        "wireless.wep.key=null\n");

    // When asked for, the secrets appear in quotes in the text output and as JSON strings.
    const CtlRun shownText = Ctl({"--show-secrets", "show"});
    EXPECT_NE(shownText.out.find("password \"ppp-secret\""), std::string::npos) << shownText.out;
    EXPECT_NE(shownText.out.find("(WPA2): \"psk-secret-123\""), std::string::npos) << shownText.out;
    const CtlRun shownJson = Ctl({"--json", "--show-secrets", "show"});
    EXPECT_EQ(JsonPaths(shownJson.out, {"wan.pppoe.password", "wireless.wpa.key"}),
              "wan.pppoe.password=\"ppp-secret\"\nwireless.wpa.key=\"psk-secret-123\"\n");

    // Discovery alone reports the product id as a hex string together with the family.
    const CtlRun discover = Ctl({"--json", "discover"});
    ASSERT_EQ(discover.exitCode, 0) << discover.err;
    EXPECT_EQ(JsonPaths(discover.out, {"router.product_id_hex", "router.family"}),
              "router.product_id_hex=\"0x00030101\"\nrouter.family=3\n");
}

TEST_F(Orvanectl, JsonStaysValidWhateverBytesTheRouterHolds) {
    // A byte that starts no whole UTF-8 character and a control character.
    StartRouter({"--set", "wlan_mbssid_str 1 a\xFF\x01z"});
    const CtlRun json = Ctl({"--json", "show"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(JsonPaths(json.out, {"wireless.ssid"}), "wireless.ssid=\"a\xEF\xBF\xBD\\u0001z\"\n");
    const CtlRun text = Ctl({"show"});
    EXPECT_NE(text.out.find("SSID \"a\xFF\\x01z\""), std::string::npos) << text.out;
}

TEST_F(Orvanectl, SaveKeepsTheRunningSettingsAndRebootIsAnswered) {
    StartRouter({"--set", "wan_dyn_mtu 1 1400", "--reboot-time", "200"});
    // No state file exists before the first save, so whatever is found after it was written by
    // that save.
    ASSERT_FALSE(fs::exists(statePath_));
    const CtlRun save = Ctl({"save"});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    EXPECT_NE(ReadText(statePath_).find("wan_dyn_mtu 1 1400"), std::string::npos);

    // The reboot must be answered with exit code 0 and must show up in the router's log.
    const CtlRun reboot = Ctl({"reboot"});
    EXPECT_EQ(reboot.exitCode, 0) << reboot.err;
    EXPECT_NE(router_->Log().find("reboot"), std::string::npos);
}

// Each failure gets its own exit code and message: 7 when the router leaves the save unanswered, 2
// for wrong use of the options, and 8 for a snapshot that cannot be written, read or accepted.
TEST_F(Orvanectl, FailuresHaveTheirExitCodes) {
    // The router cannot write its state file, so it leaves the save unanswered.
    ASSERT_TRUE(router_->Start(
        {"--address", "127.0.0.1", "--state", (folder_ / "no-such-folder" / "state").string()}));
    // All the broken snapshots are written to this one path, one case after another.
    const fs::path bad = folder_ / "bad.snapshot";
    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string file; // written to bad.snapshot first, when not empty
        int exitCode;
        const char *message;
    };
    // A valid snapshot is taken once from the running router; the bad cases are built by editing
    // its text.
    const std::string good = [&] {
        const CtlRun show = Ctl({"show", "--save", (folder_ / "good.snapshot").string()});
        EXPECT_EQ(show.exitCode, 0) << show.err;
        return ReadText(folder_ / "good.snapshot");
    }();
    // Replaces only the first match; if the text is not found, the failure names it and the
    // snapshot is returned unchanged.
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const Case cases[] = {
        {"save not answered", {"save"}, "", 7, "saving the settings failed"},
        {"restore wants a file", {"restore"}, "", 2, "restore needs a FILE"},
        {"json with save", {"--json", "save"}, "", 2, "--json goes with"},
        {"save option without show", {"--save", "x", "discover"}, "", 2, "--save goes with show"},
        {"snapshot folder missing",
         {"show", "--save", (folder_ / "none" / "snap").string()},
         "",
         8,
         "cannot create"},
        {"restore of a missing file",
         {"restore", (folder_ / "none").string()},
         "",
         8,
         "cannot read"},
        {"not a snapshot", {"restore", bad.string()}, "[basic]\ntype=0\n", 8, "not an orvanectl"},
        {"setting missing",
         {"restore", bad.string()},
         replaced("channel=6\n", ""),
         8,
         "missing setting wireless.channel"},
        {"unknown setting",
         {"restore", bad.string()},
         replaced("channel=6\n", "channel=6\nchanel=7\n"),
         8,
         "unknown setting wireless.chanel"},
        {"text past its field",
         {"restore", bad.string()},
         replaced("ssid=Orvane\n", "ssid=" + std::string(50, 'x') + "\n"),
         8,
         "bad value of wireless.ssid"},
        {"bad address",
         {"restore", bad.string()},
         replaced("address=127.0.0.1\n", "address=127.0.0.256\n"),
         8,
         "bad value of lan.address"},
    };
    // A case with no file leaves `bad.snapshot` as it is; those cases name another path or none.
    for (const Case &c : cases) {
        if (!c.file.empty()) {
            std::ofstream(bad, std::ios::trunc) << c.file;
        }
        const CtlRun run = Ctl(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
    }
    // None of the refused snapshots may have written any setting to the router.
    EXPECT_EQ(router_->Log().find("write"), std::string::npos)
        << "a refused snapshot writes nothing";
}

TEST_F(Orvanectl, RestoreBringsBackTheSavedState) {
    StartRouter(kSecretRouter);
    // Saving first makes the state file hold the secret router's settings, so it can be compared
    // after the restore.
    ASSERT_EQ(Ctl({"save"}).exitCode, 0);
    const std::string before = ReadText(statePath_);
    const fs::path snapshot = folder_ / "router.snapshot";
    const CtlRun show = Ctl({"show", "--save", snapshot.string()});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    struct stat info {};
    ASSERT_EQ(stat(snapshot.c_str(), &info), 0);
    // Only the owner may read or write the snapshot, since it holds the secrets in plain text.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the snapshot holds the router's secrets";
    EXPECT_NE(ReadText(snapshot).find("pppoe_password=ppp-secret"), std::string::npos);

    // Everything the wizard would change, changed and saved.
    RestartRouter({"--set", "wan_mac 1 02-00-00-00-00-09", "--set", "wan_ppp_usr 1 other", "--set",
                   "wan_ppp_pwd 1 other-pw", "--set", "wan_ppp_mtu 1 1400", "--set",
                   "wlan_mbssid_str 1 Elsewhere", "--set", "wlan_chnnl 11", "--set",
                   "wlan_secSubType3 1 1", "--set", "wlan_PskSecret 1 another-key"});
    // The changed settings are saved, and the state file must differ from `before`, or the restore
    // below would prove nothing.
    ASSERT_EQ(Ctl({"save"}).exitCode, 0);
    ASSERT_NE(ReadText(statePath_), before);

    // After the restore the state file must match the first save byte for byte, so the restore
    // also saves.
    const CtlRun restore = Ctl({"restore", snapshot.string()});
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_EQ(ReadText(statePath_), before);
    // The clone (one line, as the address differs), the WAN and the wireless
    // settings, then the save.
    const std::string log = router_->Log();
    // The search starts at the last read of the clone MAC, so an earlier write cannot be taken for
    // the one-line clone write.
    const std::size_t clone = log.find("write 1 lines", log.rfind("read wan_mac"));
    ASSERT_NE(clone, std::string::npos) << log;
    // Each following write is searched for after the one before it: first the WAN write, then the
    // wireless write, and the save must come after the wireless write.
    const std::size_t wan = log.find("write ", clone + 1);
    const std::size_t wireless = log.find("write ", wan + 1);
    EXPECT_NE(wireless, std::string::npos) << log;
    EXPECT_LT(wireless, log.find("save", wireless)) << log;
}

// Settings the router's pages would refuse must fail before anything is sent to the router.
TEST_F(Orvanectl, ApplyRefusesWhatThePagesRefuseAndWritesNothing) {
    // A LAN the WAN address can fall into (a loopback address is no host address).
    StartRouter({"--set", "lan_ip 192.168.2.1"});
    const fs::path settings = folder_ / "settings.ini";
    const std::string staticWan = "[wan]\ntype=static\n";
    struct Case {
        const char *name;
        std::string file;
        int exitCode;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"address",
         staticWan + "address=300.1.1.1\nmask=255.255.255.0\ngateway=203.0.113.1\ndns1=9.9.9.9\n",
         9,
         {"wan.address: Bad IP address, please input another one."}},
        {"mask",
         staticWan + "address=203.0.113.7\nmask=255.0.255.0\ngateway=203.0.113.1\ndns1=9.9.9.9\n",
         9,
         {"wan.mask: Bad Subnet Mask for IP, please input another one. For example: "
          "\"255.255.255.0\""}},
        {"inside the router's LAN",
         staticWan + "address=192.168.2.9\nmask=255.255.255.0\ngateway=192.168.2.2\ndns1=9.9.9.9\n",
         9,
         {"wan.address: WAN IP address and LAN IP address cannot be in the same subnet."}},
        {"gateway",
         staticWan +
             "address=203.0.113.7\nmask=255.255.255.0\ngateway=198.51.100.1\ndns1=9.9.9.9\n",
         9,
         {"wan.gateway: Bad gateway for IP"}},
        {"dns",
         staticWan + "address=203.0.113.7\nmask=255.255.255.0\ngateway=203.0.113.1\ndns1=0.0.0.0\n",
         9,
         {"wan.dns1: Bad WAN DNS"}},
        {"blank password",
         "[wan]\ntype=pppoe\nuser=someone\npassword=\n",
         9,
         {"wan.password: Blank Password."}},
        {"long user name",
         "[wan]\ntype=pppoe\nuser=" + std::string(65, 'u') + "\npassword=pw\n",
         9,
         {"wan.user: Too long User Name"}},
        {"blank SSID and bad MAC, both named",
         "[wireless]\nssid=\n[mac]\nclone=00-11-22\n",
         9,
         {"wireless.ssid: The SSID should not be blank.", "mac.clone: "}},
        {"WEP key length",
         "[wireless]\nsecurity=wep\nkey=ABCDEFGH\n",
         9,
         {"wireless.key: The key is in wrong length. Please enter a key of 13 characters"}},
        {"WPA key length",
         "[wireless]\nsecurity=wpa2\nkey=short\n",
         9,
         {"wireless.key: The key is in wrong length. Please enter a key between 8 and 63"}},
        {"unknown setting", "[wan]\ntype=dynamic\nmtu=1400\n", 8, {"unknown setting wan.mtu"}},
        {"field of another type",
         "[wan]\ntype=dynamic\nuser=x\n",
         8,
         {"do not belong to wan.type"}},
        {"key without security", "[wireless]\nkey=ABCDEFGH12\n", 8, {"wireless.key needs"}},
    };
    // Each case rewrites the settings file, and every message it lists must appear on standard
    // error.
    for (const Case &c : cases) {
        std::ofstream(settings, std::ios::trunc) << c.file;
        const CtlRun run = Ctl({"apply", "--settings", settings.string()});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
        for (const std::string &message : c.messages) {
            EXPECT_NE(run.err.find(message), std::string::npos) << c.name << "\n" << run.err;
        }
    }
    // After all the cases the log must show no write and no save.
    const std::string log = router_->Log();
    EXPECT_EQ(log.find("write"), std::string::npos) << log;
    EXPECT_EQ(log.find("save"), std::string::npos) << log;
}

TEST_F(Orvanectl, AppliedSettingsReachTheSavedState) {
    StartRouter();
    const fs::path settings = folder_ / "settings.ini";
    // The file has a comment line, an empty `dns2` and a lowercase MAC, so the state lines below
    // show how each is turned into a router value.
    std::ofstream(settings) << "# a technician's file\n"
                               "[wan]\ntype=static\naddress=203.0.113.7\nmask=255.255.255.0\n"
                               "gateway=203.0.113.1\ndns1=198.51.100.53\ndns2=\n"
                               "[wireless]\nssid=Shop floor\nsecurity=wpa2\nkey=Secret-Key-42\n"
                               "[mac]\nclone=02-aa-bb-cc-dd-ee\n";
    const CtlRun applied = Ctl({"apply", "--settings", settings.string()});
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    // The state file is read right after the apply with no separate save, so the apply saves on
    // its own.
    std::string state = ReadText(statePath_);
    for (const char *line :
         {"wan_typ 1 1\n", "wan_stc_ip 1 203.0.113.7\n", "wan_stc_msk 1 255.255.255.0\n",
          "wan_stc_gw 1 203.0.113.1\n", "wan_stc_dns1 1 198.51.100.53\n",
          "wan_stc_dns2 1 0.0.0.0\n", "wan_mac 1 02-AA-BB-CC-DD-EE\n",
          "wlan_mbssid_str 1 Shop floor\n", "wlan_security_en 1 1\n", "wlan_Auth 1 3\n",
          "wlan_secSubType3 1 2\n", "wlan_PskSecret 1 Secret-Key-42\n"}) {
        EXPECT_NE(state.find(line), std::string::npos) << line << state;
    }

    // Security left as the router has it keeps its WPA version through the write.
    std::ofstream(settings, std::ios::trunc) << "[wireless]\nssid=Back office\n";
    const CtlRun renamed = Ctl({"apply", "--settings", settings.string()});
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
    state = ReadText(statePath_);
    // Only the SSID changed; the WPA version and the static WAN address written by the first apply
    // must still be in the state.
    EXPECT_NE(state.find("wlan_mbssid_str 1 Back office\n"), std::string::npos) << state;
    EXPECT_NE(state.find("wlan_secSubType3 1 2\n"), std::string::npos) << state;
    EXPECT_NE(state.find("wan_stc_ip 1 203.0.113.7\n"), std::string::npos) << state;
}

// With `--family 4`, orvanectl reads, hides, snapshots and restores the DSL circuit, and it
// refuses Ethernet WAN settings for a DSL router.
TEST_F(Orvanectl, DslFamilyShowsSavesAndRestoresTheCircuit) {
    StartRouter({"--product", "0x00040102", "--set", "dsl_vpi 1 0", "--set",
                 "dsl_ppp_usr 1 dsl user", "--set", "dsl_ppp_pwd 1 dsl-secret"});
    // The VPI is set to 0 at start, while VCI 35 and type 6 are the factory values of this
    // product, as the text line shows.
    const CtlRun text = Ctl({"--family", "4", "show"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("DSL circuit  VPI 0, VCI 35, type 6 (PPPoE), encapsulation 0\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("user \"dsl user\", password ***"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("dsl-secret"), std::string::npos);
    // Without `--family` the tool takes family 3 and prints no DSL section.
    const CtlRun wireless = Ctl({"show"});
    ASSERT_EQ(wireless.exitCode, 0) << wireless.err;
    EXPECT_EQ(wireless.out.find("DSL"), std::string::npos) << "family 3 reads no circuit";

    // The JSON hides the DSL PPP password the same way as the WAN one: `null`, with `password_set`
    // true.
    const CtlRun json = Ctl({"--family", "4", "--json", "show"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(JsonPaths(json.out,
                        {"dsl.vpi", "dsl.vci", "dsl.type_name", "dsl.ppp.user", "dsl.ppp.password",
                         "dsl.ppp.password_set", "dsl.ppp.idle_minutes", "dsl.ip.address"}),
              "dsl.vpi=0\ndsl.vci=35\ndsl.type_name=\"PPPoE\"\ndsl.ppp.user=\"dsl user\"\n"
              "dsl.ppp.password=null\ndsl.ppp.password_set=true\ndsl.ppp.idle_minutes=15\n"
              "dsl.ip.address=\"0.0.0.0\"\n");

    // A snapshot without the circuit would write an empty one over it.
    const fs::path plain = folder_ / "plain.snapshot";
    ASSERT_EQ(Ctl({"show", "--save", plain.string()}).exitCode, 0);
    // Restoring a snapshot taken without `--family 4` must fail with exit code 8 rather than write
    // an empty circuit.
    const CtlRun refused = Ctl({"--family", "4", "restore", plain.string()});
    EXPECT_EQ(refused.exitCode, 8);
    EXPECT_NE(refused.err.find("no [dsl] section"), std::string::npos) << refused.err;

    // The reference state is saved first, then the family-4 snapshot is taken, and the router is
    // restarted with another VPI and VCI.
    ASSERT_EQ(Ctl({"save"}).exitCode, 0);
    const std::string before = ReadText(statePath_);
    const fs::path snapshot = folder_ / "dsl.snapshot";
    ASSERT_EQ(Ctl({"--family", "4", "show", "--save", snapshot.string()}).exitCode, 0);
    // The snapshot's [dsl] section starts with the circuit's VPI, VCI and type.
    EXPECT_NE(ReadText(snapshot).find("[dsl]\nvpi=0\nvci=35\ntype=6\n"), std::string::npos)
        << ReadText(snapshot);
    RestartRouter({"--product", "0x00040102", "--set", "dsl_vpi 1 1", "--set", "dsl_vci 1 99"});
    ASSERT_EQ(Ctl({"save"}).exitCode, 0);
    ASSERT_NE(ReadText(statePath_), before);
    const CtlRun restored = Ctl({"--family", "4", "restore", snapshot.string()});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    // The restore must bring back the saved state byte for byte, the circuit included.
    EXPECT_EQ(ReadText(statePath_), before);

    // An Ethernet WAN setting cannot reach a DSL router; it is refused, not lost.
    const fs::path settings = folder_ / "settings.ini";
    std::ofstream(settings) << "[wan]\ntype=dynamic\n";
    const CtlRun applied = Ctl({"--family", "4", "apply", "--settings", settings.string()});
    // A [wan] section for a DSL router fails with exit code 9 and the message "no Ethernet WAN",
    // instead of being skipped without notice.
    EXPECT_EQ(applied.exitCode, 9);
    EXPECT_NE(applied.err.find("no Ethernet WAN"), std::string::npos) << applied.err;
}

} // namespace
} // namespace integration
