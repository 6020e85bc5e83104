// The new wireless network as a QR code with its caption, as the summary and
// the finish page show it.
#ifndef ORVANE_APPLY_WIFI_QR_VIEW_H
#define ORVANE_APPLY_WIFI_QR_VIEW_H

#include <QRect>

#include "router_records.h"

class QLabel;
class QWidget;

namespace orvane::shell {
class ResourcePack;
}

namespace orvane::pages {

class WifiQrView {
public:
    // The code and its caption as labels of the page, hidden until shown.
    explicit WifiQrView(QWidget *page);

    QLabel *code() const { return code_; }
    QLabel *caption() const { return caption_; }

    // Font and places from the pack; again after a change of language.
    void layout(const shell::ResourcePack &pack, int codeRectId, const QRect &codeTemplate,
                int captionRectId, const QRect &captionTemplate);
    // The network of the record; nothing for a product without wireless or a
    // record that names no network a phone could join.
    void show(const shell::ResourcePack &pack, const WlsBasicInfo &wireless, bool wirelessProduct);

private:
    QLabel *code_;
    QLabel *caption_;
};

} // namespace orvane::pages

#endif
