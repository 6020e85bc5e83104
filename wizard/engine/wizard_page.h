// What every wizard page shares: its navigation record and the link message,
// the language check on entry, the painting of background and page picture,
// Enter and Escape, focus on show, and window dragging handed to the frame.
// A page adds only its own logic by overriding the hooks.
#ifndef ORVANE_ENGINE_WIZARD_PAGE_H
#define ORVANE_ENGINE_WIZARD_PAGE_H

#include "message_target.h"
#include "messages.h"
#include "page_services.h"

#include <QRect>
#include <QWidget>

#include <cstdint>

namespace orvane::shell {
class Shell;
}
namespace orvane::tasks {
class RouterContext;
}

namespace orvane::engine {

inline constexpr int kPageBackgroundImage = 372;

// The frame as its pages see it.
class FrameLink {
public:
    virtual ~FrameLink() = default;
    // A message for the frame (kMsgNext and kMsgBack carry the address of
    // the page's NavRecord in lParam).
    virtual intptr_t frameMessage(int message, intptr_t wParam, intptr_t lParam) = 0;
    // A mouse move with the left button held on a page: the frame may start
    // moving the window.
    virtual void dragFromPage(const QPoint &globalPos) = 0;
    virtual void pressOnPage(const QPoint &globalPos) = 0;
    virtual QRect pageArea() const = 0;
    virtual bool navigationEnabled() const = 0;
    // Lets the frame's own key handling have a key the page does not use.
    virtual void frameKey(int key) = 0;
};

struct PageContext {
    shell::Shell &shell;
    tasks::RouterContext &router;
    FrameLink &frame;
    const PageServices &services;
};

class CWizardPage : public QWidget, public MessageTarget {
public:
    CWizardPage(int32_t pageId, const PageContext &context, QWidget *parent);

    int32_t pageId() const { return pageId_; }
    const NavRecord &nav() const { return nav_; }
    uint16_t builtLangId() const { return builtLangId_; }

    intptr_t handleMessage(int message, intptr_t wParam, intptr_t lParam) override;

    // Brings texts and images up to date when the language changed since the
    // page last built them. True when it rebuilt.
    bool languageCheck();

protected:
    // Loads texts and images and places the controls; runs once at creation
    // (call it at the end of the derived constructor) and after a language change.
    virtual void initialisePage();
    // The picture drawn over the common background.
    virtual int pictureId() const = 0;
    // Next pressed: validate, then ask the frame to move on.
    virtual void onNext();
    virtual void onBack();
    // Entered by a forward move.
    virtual void onPrepare();
    // Where the keyboard focus goes when the page becomes visible.
    virtual void focusOnShow();

    // Sends the navigation record to the frame: go forward / back.
    void moveForward();
    void moveBack();
    intptr_t sendToFrame(int message, intptr_t wParam, intptr_t lParam);
    // The control's rectangle: the pack's rectangle string when it is valid,
    // else the template default (both relative to the page).
    void placeControl(QWidget *control, int rectId, const QRect &templateRect);

    shell::Shell &shell() { return context_.shell; }
    const shell::Shell &shell() const { return context_.shell; }
    tasks::RouterContext &router() { return context_.router; }
    FrameLink &frame() { return context_.frame; }
    const PageServices &services() const { return context_.services; }
    // A box of this page from string ids (the services' message box).
    int showBox(int captionId, int textId, int style) {
        return context_.services.messageBox(this, captionId, textId, style);
    }
    NavRecord &navRecord() { return nav_; }

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int32_t pageId_;
    PageContext context_;
    NavRecord nav_;
    uint16_t builtLangId_ = 0;
};

} // namespace orvane::engine

#endif
