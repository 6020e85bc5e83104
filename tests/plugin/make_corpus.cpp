// Writes the seed corpus of the reply parser: replies as a router answers the
// plug-in's reads, built with the plug-in's own line builder, plus the awkward
// shapes (odd indexes, long values, stray line breaks). Run it once with the
// corpus folder as argument; the files are committed.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "payload_lines.h"
#include "reply_store.h"

namespace {

using namespace orvane::wlsg;

// Adds each line to one Payload in the order given and copies the result out, so line separators
// are exactly the ones the plug-in's builder writes.
std::string join(std::initializer_list<Line *> lines) {
    Payload payload;
    for (Line *line : lines) {
        payload.add(*line);
    }
    return std::string(payload.view());
}

} // namespace

// Exactly one argument, the corpus folder, is expected. The program returns 2 on misuse, 1 if any
// seed file cannot be written and 0 once all are written.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> seeds;

    // One reply per key of the table, as a router answers a read.
    for (std::size_t k = 0; k < kAllKeyCount; ++k) {
        const KeySpec &spec = keySpec(static_cast<Key>(k));
        Line line(spec.name);
        if (spec.indexed) {
            line.number(1);
        }
        if (spec.kind == ValueKind::Number) {
            line.number(static_cast<std::int32_t>(k));
        } else {
            line.text(spec.width > 16 ? "some text value" : "192.168.2.1");
        }
        seeds.emplace_back("key_" + std::string(spec.name), std::string(line.view()));
    }

    // Hand-built multi-line replies with indexes other than 1 and values longer than usual.
    Line typ("wan_typ"), usr("wan_ppp_usr"), ssid("wlan_mbssid_str"), sec("wlan_security_en"),
        auth("wlan_Auth"), len("wlan_key_len"), val("wlan_key_val"), def("wlan_priv_defkey"),
        en2("wlan_mbssid_en"), psk("wlan_PskSecret"), sub3("wlan_secSubType3");
    typ.number(1).number(2);
    usr.number(8).text(std::string(130, 'u'));
    ssid.number(4).text("Guest Net \xe4\xb8\xad\xe6\x96\x87");
    sec.number(1).number(1);
    auth.number(1).number(1);
    len.number(4).number(40);
    val.number(4).text(std::string(70, 'k'));
    // The default-key line gets an index but no value.
    def.number(4);
    en2.number(2).number(1);
    psk.number(1).text(std::string(63, 'p'));
    sub3.number(1).number(2);
    seeds.emplace_back("multi_wan", join({&typ, &usr}));
    seeds.emplace_back("multi_wep", join({&ssid, &sec, &auth, &len, &val, &def, &en2}));
    seeds.emplace_back("multi_wpa", join({&sec, &auth, &psk, &sub3}));

    // Circuit keys, which only the DSL store created with true knows.
    Line vpi("dsl_vpi"), dslUsr("dsl_ppp_usr"), svc("dsl_ppp_svNm"), gw("dsl_gw");
    vpi.number(8).number(255);
    dslUsr.number(1).text(std::string(118, 'd') + "\xe4\xb8\xad");
    svc.number(2).text(std::string(48, 's') + "\xc3\xa9");
    gw.number(1).text("");
    seeds.emplace_back("multi_dsl", join({&vpi, &dslUsr, &svc, &gw}));

    // Indexes at and past the edges, a missing index, and a bare name with no value and no final
    // line break.
    seeds.emplace_back("index_edges", "wan_typ 0 1\r\nwan_typ 9 1\r\nwan_typ 99 1\r\n"
                                      "wan_typ 100 1\r\nwan_typ -1 1\r\nwan_typ  1\r\nwan_typ");
    // Empty lines, reversed and doubled line-break pairs, and a name whose value sits on the next
    // line.
    seeds.emplace_back("breaks", "\r\n\r\nlan_ip 10.0.0.1\n\rlan_msk\r\r\n255.0.0.0\r\n");
    seeds.emplace_back("numbers", "wan_dyn_mtu 1 -2147483649\r\nwlan_chnnl +12x\r\n"
                                  "wlan_rts_thrh 99999999999999999999");
    seeds.emplace_back("long_line", "wan_ppp_pwd 1 " + std::string(4100, 'w') + "\r\nwan_typ 1 1");
    // The explicit length 23 keeps the embedded NUL and the bytes after it; built from the literal
    // alone, the string would stop at the NUL.
    seeds.emplace_back("nul_inside", std::string("wan_typ 1 2\0wan_typ 2 2", 23));

    // Binary mode writes the carriage returns exactly as in the seed.
    for (const auto &[name, bytes] : seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    std::printf("wrote %zu seeds\n", seeds.size());
    return 0;
}
