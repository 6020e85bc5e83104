// Builds real pack files for the tests: a strings.txt, PNG/GIF images drawn
// on the spot, compiled with the rcc of the Qt installation.
#ifndef ORVANE_TESTS_PACK_BUILDER_H
#define ORVANE_TESTS_PACK_BUILDER_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane::test {

struct PackSpec {
    QByteArray strings;            // content of strings.txt
    QMap<QString, QImage> pngs;    // "QVPNG/372.png" -> picture
    QMap<QString, QByteArray> raw; // any other file, by path in the pack
};

inline QImage solidImage(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Writes spec into a scratch folder and compiles it to rccPath.
inline void buildPack(const PackSpec &spec, const QString &rccPath) {
    QTemporaryDir src;
    ASSERT_TRUE(src.isValid());
    QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">\n");
    auto addFile = [&](const QString &name, const QByteArray &bytes) {
        const QString path = src.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        qrc += QStringLiteral("<file>%1</file>\n").arg(name);
    };
    addFile(QStringLiteral("strings.txt"), spec.strings);
    for (auto it = spec.pngs.cbegin(); it != spec.pngs.cend(); ++it) {
        const QString path = src.filePath(it.key());
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(it.value().save(path, "PNG"));
        qrc += QStringLiteral("<file>%1</file>\n").arg(it.key());
    }
    for (auto it = spec.raw.cbegin(); it != spec.raw.cend(); ++it) {
        addFile(it.key(), it.value());
    }
    qrc += QStringLiteral("</qresource></RCC>\n");
    addFile(QStringLiteral("pack.qrc"), qrc.toUtf8());
    QDir().mkpath(QFileInfo(rccPath).path());
    QProcess rcc;
    rcc.start(QStringLiteral(ORVANE_RCC),
              {QStringLiteral("-binary"), src.filePath("pack.qrc"), QStringLiteral("-o"), rccPath});
    ASSERT_TRUE(rcc.waitForFinished(30000));
    ASSERT_EQ(rcc.exitCode(), 0) << rcc.readAllStandardError().toStdString();
}

} // namespace orvane::test

#endif
