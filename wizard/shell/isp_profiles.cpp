/*
 * Finds the ISP profile file of a language and replaces a list with one parsed section from it. A
 * file that cannot be read, or content that is malformed, ends the process with a text taken from
 * the resource pack.
 */
#include "isp_profiles.h"

#include "fatal.h"
#include "profile_file.h"
#include "resource_pack.h"

#include <QFileInfo>

namespace orvane::shell {
namespace {

constexpr int kIdCannotOpenFile = 10346;
constexpr int kIdBadContent = 10347;

} // namespace

QString ispProfilePath(uint16_t langId) {
    if (langId == 0) {
        return QStringLiteral("./default.ini");
    }
    return QStringLiteral("./zrres/%1/Profile.ini").arg(langId);
}

void loadIspProfiles(const ResourcePack &pack, uint16_t langId, const QString &section,
                     std::vector<IspDesc> &list) {
    const QString path = ispProfilePath(langId);
    // A path that is not a regular file, such as a missing path or a folder, is treated like an
    // unreadable file, and the loader is never called.
    const std::optional<profile::ProfileFile> file =
        QFileInfo(path).isFile() ? profile::ProfileFile::load(path.toStdString()) : std::nullopt;
    if (!file) {
        fatalError(pack.text(kIdCannotOpenFile));
    }
    IspParseResult parsed = parseIspSection(*file, section);
    if (!parsed.contentOk) {
        fatalError(pack.text(kIdBadContent));
    }
    list = std::move(parsed.entries);
}

} // namespace orvane::shell
