/*
 * Small helpers shared by the settings page widgets: conversions between QString and UTF-16
 * strings, label, tooltip and limit lookups in the resource pack, the dotted texts of the five
 * address fields, radio backgrounds and tab chains. Each helper stands alone and keeps no state.
 */
#include "page_widgets.h"

#include "ip_address_edit.h"
#include "resource_pack.h"

#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

namespace orvane::pages {
namespace {

constexpr int kIdTipColour = 10020;
constexpr int kTipWidth = 300;

} // namespace

std::u16string u16(const QString &text) {
    // Copies QString's UTF-16 code units as they are; the size counts code units, not characters.
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size())};
}

QString qtext(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString accessibleLabel(const shell::ResourcePack &pack, int id) {
    // For example "User name:" becomes "User name".
    return pack.text(id).remove(QLatin1Char(':')).trimmed();
}

QString tipText(const shell::ResourcePack &pack, int id) {
    const QString text = pack.text(id);
    // Escaping comes before the <br> tags go in, so a character such as < in the pack text shows
    // as itself rather than as markup.
    QString body = text.toHtmlEscaped();
    // Windows line ends go first; replacing "\n" alone would leave a stray "\r" before each <br>.
    body.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    body.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    body =
        QStringLiteral("<font color=\"%1\">%2</font>").arg(pack.colour(kIdTipColour).name(), body);
    const QFontMetrics metrics(QToolTip::font());
    bool wide = false;
    // The raw lines are measured in the tooltip font; one line wider than 300 pixels puts the
    // whole tip in a table of that width so it wraps, otherwise the pre style keeps every line
    // unbroken.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        wide = wide || metrics.horizontalAdvance(line.trimmed()) > kTipWidth;
    }
    if (wide) {
        return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
            .arg(kTipWidth)
            .arg(body);
    }
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(body);
}

settings::FieldLimits fieldLimits(const shell::ResourcePack &pack) {
    return settings::FieldLimits::read([&pack](int id) { return pack.integer(id); });
}

settings::AddressFormText addressFormText(const std::array<engine::CIpAddressEdit *, 5> &fields) {
    settings::AddressFormText texts;
    std::string *parts[] = {&texts.address, &texts.mask, &texts.gateway, &texts.primaryDns,
                            &texts.secondaryDns};
    for (size_t i = 0; i < fields.size(); ++i) {
        *parts[i] = fields[i]->text().toStdString();
    }
    return texts;
}

void setRadioBackground(QWidget *w, const QColor &colour) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    w->setPalette(palette);
    // Without auto fill the Window colour of the palette would not be painted behind the widget.
    w->setAutoFillBackground(true);
}

void chainTabs(std::initializer_list<QWidget *> widgets) {
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        // Each widget follows the one before it; a list of zero or one widgets sets nothing.
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, w);
        }
        previous = w;
    }
}

} // namespace orvane::pages
