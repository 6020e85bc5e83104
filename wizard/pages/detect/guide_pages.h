// The welcome page with the language list and the four cabling pictures.
#ifndef ORVANE_GUIDE_GUIDE_PAGES_H
#define ORVANE_GUIDE_GUIDE_PAGES_H

#include "guide_logic.h"
#include "wizard_page.h"

#include <QLabel>

class QComboBox;

namespace orvane::pages {

// A page whose whole content is one picture.
class CPicturePage : public engine::CWizardPage {
public:
    // The picture number given here is what pictureId() returns for the page's whole life.
    CPicturePage(int32_t pageId, int picture, const engine::PageContext &context, QWidget *parent);

protected:
    int pictureId() const override { return picture_; }

private:
    int picture_;
};

// Each of these four pages only binds its page id to one fixed picture number.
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

// Welcome page with the language list. Its Next does the first-visit adapter work.
class CWelcome final : public engine::CWizardPage {
public:
    CWelcome(const engine::PageContext &context, QWidget *parent);

    // True until the first Next.
    bool firstVisit() const { return firstVisit_; }
    QComboBox *languageList() const { return languageList_; }

protected:
    void initialisePage() override;
    int pictureId() const override;
    void onNext() override;
    // Overridden to do nothing, so Back on this page has no effect.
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
    // The language's display name, set when the list is filled and replaced by the list's text at
    // each Next.
    QString languageName_;
    bool firstVisit_ = true;
};

} // namespace orvane::pages

#endif
