// Generates the pictures of one language pack from its string table:
//   orvane_skin_gen --strings <lang>.txt --out <dir> [--strict]
// writes <dir>/QVPNG/<id>.png, QVPNG/<id>@2x.png (the same picture at twice the pixel
// density, for screens with a device pixel ratio of 2), QVGIF/<id>.gif, ICON/<id>.png and
// contact-sheet.png.
// Problems (missing texts, texts that do not fit) are warnings, or errors with --strict.
//   orvane_skin_gen --app-icons <dir>
// writes the application icon for the desktop's icon theme: <dir>/<n>x<n>.png in the
// theme's sizes and <dir>/scalable.svg.
#include "contact_sheet.h"
#include "kit.h"
#include "picture.h"
#include "preview.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSvgGenerator>
#include <QTextStream>

#include <cstdio>
#include <map>

namespace {

// Opens with truncation, so an existing file is replaced. Returns true only when every byte was
// accepted and the flush succeeded. A short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size() && f.flush();
}

// Exit code 2 marks wrong arguments. Read, create and write failures return 1 instead.
int usage() {
    std::fputs(
        "usage: orvane_skin_gen --strings FILE --out DIR [--title TEXT] [--previews] [--strict]\n"
        "       orvane_skin_gen --app-icons DIR\n",
        stderr);
    return 2;
}

// The sizes an icon theme looks for first; anything else is scaled from these or
// drawn from the scalable copy.
constexpr int kThemeIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The SVG's size and view box, and also the size drawAppIcon is told to fill, so the vector copy
// matches the largest raster size.
constexpr int kScalableIconSize = 256;

// Creates the directory, then saves each raster size from appIconImage and stops at the first
// failed save with exit code 1. The SVG is written last.
int writeAppIcons(const QString &outDir) {
    QDir dir(outDir);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "orvane_skin_gen: cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    for (int size : kThemeIconSizes) {
        const QString path = dir.filePath(QStringLiteral("%1x%1.png").arg(size));
        if (!skin::appIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "orvane_skin_gen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString svgPath = dir.filePath(QStringLiteral("scalable.svg"));
    QSvgGenerator svg;
    svg.setFileName(svgPath);
    svg.setSize(QSize(kScalableIconSize, kScalableIconSize));
    svg.setViewBox(QRect(0, 0, kScalableIconSize, kScalableIconSize));
    svg.setTitle(QStringLiteral("Orvane"));
    {
        // The painter lives only inside this block. Its destruction ends painting, which has the
        // generator finish the file before its size is checked below.
        QPainter p;
        if (!p.begin(&svg)) {
            std::fprintf(stderr, "orvane_skin_gen: cannot write %s\n", qPrintable(svgPath));
            return 1;
        }
        skin::drawAppIcon(p, kScalableIconSize);
    }
    // The SVG counts as written only if the file now exists and holds at least one byte.
    return QFileInfo(svgPath).size() > 0 ? 0 : 1;
}

constexpr qreal kDenseRatio = 2.0;

// The dense copy is drawn by the same code with the canvas at twice the pixel density;
// its text problems are those of the 1x picture, reported once.
bool writeDense(const skin::Picture &pic, const skin::StringTable &strings,
                const QString &plainPath, QSize plainSize) {
    // A context with no problem list, so a text that overflows at 2x is not reported a second
    // time. The CanvasScale stays in force for the whole draw call, so every makeCanvas inside it
    // yields a ratio-2 canvas. The previous ratio comes back when the function returns.
    const skin::Context quiet(strings, nullptr);
    const skin::CanvasScale scale(kDenseRatio);
    const QImage dense = pic.draw(quiet);
    QString path = plainPath;
    path.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    // The dense picture must be exactly twice the plain one (600x424 gives 1200x848). Any other
    // size is reported like a failed save.
    if (dense.size() != plainSize * kDenseRatio || !dense.save(path, "PNG")) {
        std::fprintf(stderr, "orvane_skin_gen: cannot write %s as twice %dx%d\n", qPrintable(path),
                     plainSize.width(), plainSize.height());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QString stringsPath, outDir, title, appIconDir;
    bool strict = false;
    bool previews = false;
    const QStringList args = app.arguments();
    // An option that takes a value consumes the next argument only when one exists. A trailing
    // "--out" with nothing after it, like any unknown argument, ends in usage().
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--strings") && i + 1 < args.size())
            stringsPath = args[++i];
        else if (a == QLatin1String("--out") && i + 1 < args.size())
            outDir = args[++i];
        else if (a == QLatin1String("--title") && i + 1 < args.size())
            title = args[++i];
        else if (a == QLatin1String("--app-icons") && i + 1 < args.size())
            appIconDir = args[++i];
        else if (a == QLatin1String("--previews"))
            previews = true;
        else if (a == QLatin1String("--strict"))
            strict = true;
        else
            return usage();
    }
    // The app-icon mode refuses --strings and --out. --title, --previews and --strict are accepted
    // there but have no effect.
    if (!appIconDir.isEmpty())
        return stringsPath.isEmpty() && outDir.isEmpty() ? writeAppIcons(appIconDir) : usage();
    if (stringsPath.isEmpty() || outDir.isEmpty())
        return usage();

    skin::StringTable strings;
    QString error;
    if (!strings.load(stringsPath, &error)) {
        std::fprintf(stderr, "orvane_skin_gen: cannot read %s: %s\n", qPrintable(stringsPath),
                     qPrintable(error));
        return 1;
    }
    QDir dir(outDir);
    // All three output folders are created before any picture is drawn. One failure aborts the run
    // with nothing written.
    for (skin::Kind k : {skin::Kind::Png, skin::Kind::Gif, skin::Kind::Icon}) {
        if (!dir.mkpath(skin::folderFor(k))) {
            std::fprintf(stderr, "orvane_skin_gen: cannot create %s\n",
                         qPrintable(dir.filePath(skin::folderFor(k))));
            return 1;
        }
    }

    QStringList problems;
    // One context serves every picture and gathers all problems into one list. currentPicture is
    // switched before each picture is drawn.
    skin::Context ctx(strings, &problems);
    std::vector<skin::SheetEntry> sheet;
    // Keeps the 1x still pictures by id for the previews. GIF pictures never enter it.
    std::map<int, QImage> drawn;
    bool ok = true;
    // A picture that fails to draw or save clears ok, and the loop continues, so the rest of the
    // pack is still written.
    for (const skin::Picture &pic : skin::catalogue()) {
        ctx.currentPicture = pic.id;
        const QString path = dir.filePath(QStringLiteral("%1/%2.%3")
                                              .arg(skin::folderFor(pic.kind))
                                              .arg(pic.id)
                                              .arg(pic.kind == skin::Kind::Gif ? "gif" : "png"));
        if (pic.kind == skin::Kind::Gif) {
            std::vector<QImage> frames;
            const QByteArray gif = pic.gif(ctx, &frames);
            if (gif.isEmpty() || !writeFile(path, gif)) {
                std::fprintf(stderr, "orvane_skin_gen: cannot write %s\n", qPrintable(path));
                ok = false;
                continue;
            }
            // Every fourth frame goes on the contact sheet with a 1-based label. For 10 frames,
            // indices 0, 4 and 8 become "frame 1/10", "frame 5/10" and "frame 9/10".
            for (std::size_t i = 0; i < frames.size(); i += 4)
                sheet.push_back({pic.id, pic.group, frames[i],
                                 QStringLiteral("frame %1/%2").arg(i + 1).arg(frames.size())});
            continue;
        }
        const QImage img = pic.draw(ctx);
        if (img.isNull() || !img.save(path, "PNG")) {
            std::fprintf(stderr, "orvane_skin_gen: cannot write %s\n", qPrintable(path));
            ok = false;
            continue;
        }
        sheet.push_back({pic.id, pic.group, img, {}});
        drawn.emplace(pic.id, img);
        // Only Png pictures get a dense copy. Icon pictures are written at 1x only.
        if (pic.kind == skin::Kind::Png && !writeDense(pic, strings, path, img.size()))
            ok = false;
    }

    // Previews are built only after a fully successful run, because they are composed from the
    // images in drawn.
    if (previews && ok) {
        // The result of mkpath is not checked here. A missing folder shows up as a failed save
        // below.
        dir.mkpath(QStringLiteral("previews"));
        const skin::Context quiet(strings, nullptr); // previews are not part of the pack
        for (int id : skin::previewedPictures()) {
            const QImage window = skin::windowPreview(quiet, drawn, id);
            if (!window.save(dir.filePath(QStringLiteral("previews/%1.png").arg(id)), "PNG"))
                ok = false;
        }
        if (!skin::messageBoxPreview(quiet, drawn)
                 .save(dir.filePath(QStringLiteral("previews/message-box.png")), "PNG"))
            ok = false;
    }

    // The contact sheet is written even after earlier failures. Its title falls back to the
    // strings path when --title is not given.
    const QImage contact = skin::contactSheet(title.isEmpty() ? stringsPath : title, sheet);
    if (!contact.save(dir.filePath(QStringLiteral("contact-sheet.png")), "PNG")) {
        std::fprintf(stderr, "orvane_skin_gen: cannot write the contact sheet\n");
        ok = false;
    }
    // Problems are printed only after everything else is written, each prefixed with the strings
    // file's name but not its folder.
    for (const QString &p : problems)
        std::fprintf(stderr, "orvane_skin_gen: %s: %s %s\n", strict ? "error" : "warning",
                     qPrintable(QFileInfo(stringsPath).fileName()), qPrintable(p));
    // Exits with 1 when any write failed, or when --strict is set and any problem was reported.
    if (!ok || (strict && !problems.isEmpty()))
        return 1;
    return 0;
}
