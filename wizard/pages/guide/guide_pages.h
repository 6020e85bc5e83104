// The welcome page with the language list, the four cabling pictures, the
// quick-security explanation and the finish page with the link to the
// router's management page.
#ifndef ORVANE_GUIDE_GUIDE_PAGES_H
#define ORVANE_GUIDE_GUIDE_PAGES_H

#include "guide_logic.h"
#include "wizard_page.h"

#include <QLabel>

#include <functional>

class QComboBox;

namespace orvane::pages {

// A page whose whole content is one picture.
class CPicturePage : public engine::CWizardPage {
public:
    CPicturePage(int32_t pageId, int picture, const engine::PageContext &context, QWidget *parent);

protected:
    int pictureId() const override { return picture_; }

private:
    int picture_;
};

class CLanCnt final : public CPicturePage {
public:
    CLanCnt(const engine::PageContext &context, QWidget *parent)
        : CPicturePage(engine::kPageLanCnt, 396, context, parent) {}
};

class CWanCnt final : public CPicturePage {
public:
    CWanCnt(const engine::PageContext &context, QWidget *parent)
        : CPicturePage(engine::kPageWanCnt, 397, context, parent) {}
};

class CPowerOn final : public CPicturePage {
public:
    CPowerOn(const engine::PageContext &context, QWidget *parent)
        : CPicturePage(engine::kPagePowerOn, 399, context, parent) {}
};

class CLed final : public CPicturePage {
public:
    CLed(const engine::PageContext &context, QWidget *parent)
        : CPicturePage(engine::kPageLed, 456, context, parent) {}
};

class CWelcome final : public engine::CWizardPage {
public:
    CWelcome(const engine::PageContext &context, QWidget *parent);

    // Tests replace the adapter work, so no test touches the machine's adapters.
    static void setAdapterWork(std::function<WelcomeAdapterWork(tasks::RouterContext &)> make);

    bool firstVisit() const { return firstVisit_; }
    QComboBox *languageList() const { return languageList_; }

protected:
    void initialisePage() override;
    int pictureId() const override;
    void onNext() override;
    void onBack() override {}
    void onPrepare() override;
    void focusOnShow() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillLanguageList();
    void languageChosen(int index);

    QComboBox *languageList_;
    QLabel *languageLabel_;
    QComboBox *productList_;
    QLabel *productLabel_;
    QLabel *picture_;
    QString languageName_;
    bool firstVisit_ = true;
};

class CQss final : public engine::CWizardPage {
public:
    CQss(const engine::PageContext &context, QWidget *parent);

protected:
    int pictureId() const override { return 482; }
    void onPrepare() override;
    void onNext() override;
    void onBack() override {}
};

// A label that opens its target address when clicked.
class LinkLabel final : public QLabel {
public:
    explicit LinkLabel(QWidget *parent);
    void setTarget(const QString &address) { target_ = address; }
    const QString &target() const { return target_; }
    // Tests replace what opening an address does.
    static void setOpener(std::function<void(const QString &)> opener);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString target_;
};

class CStatusShow final : public engine::CWizardPage {
public:
    CStatusShow(const engine::PageContext &context, QWidget *parent);
    LinkLabel *link() const { return link_; }

protected:
    void initialisePage() override;
    int pictureId() const override { return 464; }
    void onPrepare() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    LinkLabel *link_;
};

} // namespace orvane::pages

#endif
