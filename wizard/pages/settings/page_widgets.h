// What the settings pages' widgets share: text conversion between the edit
// fields and the plain logic classes, labels and tooltips from the pack, the
// radio and tick box background, and the tab chain.
#ifndef ORVANE_SETTINGS_PAGE_WIDGETS_H
#define ORVANE_SETTINGS_PAGE_WIDGETS_H

#include "validation.h"

#include <QString>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

class QColor;
class QWidget;

namespace orvane::shell {
class ResourcePack;
}
namespace orvane::engine {
class CIpAddressEdit;
}

namespace orvane::pages {

// Bold label face of the settings pages, and the background of their radio
// buttons and tick boxes.
inline constexpr int kIdLabelFace = 10321;
inline constexpr int kIdRadioColour = 10355;

std::u16string u16(const QString &text);
QString qtext(std::u16string_view text);

// A label's text as the accessible name of its field (without the colon).
QString accessibleLabel(const shell::ResourcePack &pack, int id);
// A tooltip in the hint colour, wrapped at the tip width when it is wider.
QString tipText(const shell::ResourcePack &pack, int id);
settings::FieldLimits fieldLimits(const shell::ResourcePack &pack);

// The dotted texts of the address, mask, gateway, primary and secondary DNS
// fields (a blank field reads "").
settings::AddressFormText addressFormText(const std::array<engine::CIpAddressEdit *, 5> &fields);

// A radio button or tick box on a solid brush of the pack's colour.
void setRadioBackground(QWidget *w, const QColor &colour);
// The tab order in the order given (the order of the screen).
void chainTabs(std::initializer_list<QWidget *> widgets);

} // namespace orvane::pages

#endif
