#include "wifi_qr_view.h"

#include "resource_pack.h"
#include "summary_logic.h"
#include "wifi_qr.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace orvane::pages {
namespace {

constexpr int kIdCaption = 10451; // %1 is the network name
constexpr int kIdCaptionFace = 10267;
constexpr QChar kBreakHere(0x200B); // zero-width space

// A run of the name wider than the caption cannot wrap at a blank: it may
// break after any character instead, so that none of it is cut off.
QString wrappableName(const QString &name, const QFont &font, int width) {
    const QFontMetrics metrics(font);
    // The quotes and the full stop around the name share its line.
    const int room = width - metrics.horizontalAdvance(QStringLiteral("\"\"."));
    QString out;
    const QStringList runs = name.split(QLatin1Char(' '));
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QString &run = runs[r];
        if (r > 0) {
            out += QLatin1Char(' ');
        }
        if (metrics.horizontalAdvance(run) <= room) {
            out += run;
            continue;
        }
        for (qsizetype i = 0; i < run.size(); ++i) {
            out += run[i];
            if (i + 1 < run.size() && !run[i].isHighSurrogate()) {
                out += kBreakHere;
            }
        }
    }
    return out;
}

} // namespace

WifiQrView::WifiQrView(QWidget *page) : code_(new QLabel(page)), caption_(new QLabel(page)) {
    code_->setObjectName(QStringLiteral("wifiQrCode"));
    caption_->setObjectName(QStringLiteral("wifiQrCaption"));
    // The network name is the router's text: never taken for markup.
    caption_->setTextFormat(Qt::PlainText);
    caption_->setWordWrap(true);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    code_->hide();
    caption_->hide();
}

void WifiQrView::layout(const shell::ResourcePack &pack, int codeRectId, const QRect &codeTemplate,
                        int captionRectId, const QRect &captionTemplate) {
    caption_->setFont(pack.font(kIdCaptionFace));
    code_->setGeometry(pack.rect(codeRectId, codeTemplate));
    caption_->setGeometry(pack.rect(captionRectId, captionTemplate));
}

void WifiQrView::show(const shell::ResourcePack &pack, const WlsBasicInfo &wireless,
                      bool wirelessProduct) {
    const QImage image = wirelessProduct
                             ? apply::wifiQrImage(apply::wifiPayload(wireless),
                                                  std::min(code_->width(), code_->height()))
                             : QImage();
    code_->setVisible(!image.isNull());
    caption_->setVisible(!image.isNull());
    if (image.isNull()) {
        code_->clear();
        caption_->clear();
        code_->setAccessibleName(QString());
        return;
    }
    const std::u16string ssid = apply::fieldText(wireless.ssid);
    code_->setPixmap(QPixmap::fromImage(image));
    // The pages' rectangles leave room left of their texts for the quiet
    // zone, so the modules line up with the texts. A code larger than its
    // place is centred: it loses only white of its quiet zone, never a module.
    const bool larger = image.width() > code_->width() || image.height() > code_->height();
    code_->setAlignment(larger ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // The screen copy is shortened as on the summary; a screen reader hears
    // the whole name. Neither ever holds the key.
    const QString shown = QString::fromStdU16String(apply::shortenForScreen(ssid));
    caption_->setText(
        pack.text(kIdCaption).arg(wrappableName(shown, caption_->font(), caption_->width())));
    code_->setAccessibleName(pack.text(kIdCaption).arg(QString::fromStdU16String(ssid)));
}

} // namespace orvane::pages
