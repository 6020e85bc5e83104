/*
 * Turns adapter data into the fixed-size text fields of an AdapterRecord. macText renders a
 * six-byte hardware address. copyRecordText fits a string into a char array without splitting a
 * UTF-8 character and zero-fills the rest. fillAdapterRecord sets the flag and number fields, then
 * passes each text field through copyRecordText.
 */
#include "orvane/net/adapter_list.h"

#include <cstdio>
#include <cstring>

namespace orvane::net {

std::string macText(const unsigned char *bytes, std::size_t length) {
    if (bytes == nullptr || length != 6) {
        return {};
    }
    // Six two-digit hex pairs and five dashes make 17 characters plus the terminator, e.g. bytes
    // 00 1A 2B 3C 4D 5E give "00-1A-2B-3C-4D-5E".
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5]);
    return text;
}

void copyRecordText(char *field, std::size_t fieldSize, std::string_view text) {
    if (field == nullptr || fieldSize == 0) {
        return;
    }
    // One byte is kept for the terminator. E.g. fieldSize 4 with "abé" (4 bytes) cuts at 3, where
    // the second byte of é sits, so the loop backs up to 2 and "ab" is stored.
    std::size_t n = text.size() < fieldSize - 1 ? text.size() : fieldSize - 1;
    if (n < text.size()) {
        // A continuation byte at the cut means the character before it would be split.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0U) == 0x80U) {
            --n;
        }
    }
    std::memcpy(field, text.data(), n);
    // Zeroing to the end leaves the field terminated and clears any bytes of earlier text.
    std::memset(field + n, 0, fieldSize - n);
}

void fillAdapterRecord(const Adapter &adapter, AdapterRecord &record) {
    record.valid = 1;
    record.present = 1;
    record.wireless = adapter.wireless ? 1 : 0;
    record.isVirtual = adapter.isVirtual ? 1 : 0;
    record.dhcpEnabled = adapter.dhcpEnabled ? 1 : 0;
    record.interfaceIndex = adapter.index;
    record.interfaceType = adapter.type;
    copyRecordText(record.macText, sizeof record.macText, adapter.macText);
    copyRecordText(record.adapterName, sizeof record.adapterName, adapter.name);
    copyRecordText(record.description, sizeof record.description, adapter.description);
    copyRecordText(record.pnpInstanceId, sizeof record.pnpInstanceId, adapter.devicePath);
    copyRecordText(record.ipAddress, sizeof record.ipAddress, adapter.ipAddress);
    copyRecordText(record.subnetMask, sizeof record.subnetMask, adapter.subnetMask);
    copyRecordText(record.gateway, sizeof record.gateway, adapter.gateway);
    copyRecordText(record.dhcpServer, sizeof record.dhcpServer, adapter.dhcpServer);
}

} // namespace orvane::net
