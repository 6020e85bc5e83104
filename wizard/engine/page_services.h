// What a page reaches outside itself, one seam per concern. The program gets
// the real ones; a page test replaces one and sees everything the page does
// with it (every box it shows, every adapter table it takes, every link it
// opens), without process-wide setters.
#ifndef ORVANE_ENGINE_PAGE_SERVICES_H
#define ORVANE_ENGINE_PAGE_SERVICES_H

#include <QString>

#include <cstdint>
#include <functional>

#include "adapter_inventory.h"

class QWidget;

namespace orvane::engine {

struct PageServices {
    // A skinned box from string ids (caption, text) and a style; returns 1,
    // 2, 6 or 7. The frame's questions and the pages' task boxes.
    std::function<int(QWidget *parent, int captionId, int textId, int style)> messageBox;
    // The same box with a text made at run time from the pack's strings (one
    // that names a file, say); same styles and results.
    std::function<int(QWidget *parent, int captionId, const QString &text, int style)> textBox;
    // The settings pages' two boxes; both leave the focus on the field.
    std::function<int(QWidget *parent, int textId, QWidget *field)> warningBox;
    std::function<int(QWidget *parent, int textId, QWidget *field)> questionBox;
    // The router login box: 1 once a key was set from what was typed, 2 when
    // cancelled (the key is then left alone).
    std::function<int(QWidget *parent)> loginBox;
    // Fills a table with the PC's adapters: 1, or 0 (count 0) when none.
    std::function<int(detect::AdapterTable &table)> takeAdapterTable;
    // 1 when the adapter with this interface index has link.
    std::function<int(int32_t interfaceIndex)> linkAlive;
    // Switches the wireless adapters of a table off (runs on a worker).
    std::function<void(const detect::AdapterTable &table)> switchWirelessOff;
    // Opens an address in the desktop's browser.
    std::function<void(const QString &address)> openLink;
    // The folder where the user's files go: the desktop folder, or the home
    // folder when there is no desktop folder. Empty: there is none.
    std::function<QString()> desktopFolder;
    // Page timers run this many times faster; whole-program test runs pair
    // it with the tasks' scaled clock.
    int timeDivisor = 1;

    // The real boxes, the system's adapters, the desktop's browser.
    static PageServices system();
    // A page's timer period for a period of the design.
    int scaled(int milliseconds) const {
        return timeDivisor > 1 ? (milliseconds / timeDivisor > 0 ? milliseconds / timeDivisor : 1)
                               : milliseconds;
    }
};

} // namespace orvane::engine

#endif
