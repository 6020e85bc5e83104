// The guidance, quick-security and finish pages inside the frame.
#include "frame_fixture.h"
#include "wifi_qr.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <arpa/inet.h>

#include <cstring>

namespace orvane::test {
namespace {

using namespace engine;

TEST_F(FrameTest, WelcomeNextTakesAdaptersAndRestartCleansUp) {
    startShell();
    makeFrame(allPages());
    auto *welcome = static_cast<pages::CWelcome *>(frame->page(kFirstPage));
    // pressStart gives the welcome page's Next: one start-up read and one current read, one
    // switch-off, and the fixture's current table supplies index 7.
    frame->pressStart();
    router.joinWorkers();
    EXPECT_FALSE(welcome->firstVisit());
    EXPECT_EQ(tablesTaken, 2);
    EXPECT_EQ(switchedOff, 1);
    EXPECT_EQ(router.adapters().selected[1].interfaceIndex, 7);

    // A page that moves forward to the welcome page restarts the wizard: the
    // welcome page closes any router session, the wizard stays open.
    NavRecord restart{kPageLanCnt, kPageLanCnt, kFirstPage};
    // The record's address goes through the message's integer argument, so the record must stay
    // alive until handleMessage returns.
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&restart));
    // The session is closed from queued work, so events settle and workers are joined before the
    // gate is checked.
    settle(100);
    router.joinWorkers();
    EXPECT_EQ(frame->currentPage(), kFirstPage);
    EXPECT_EQ(frame->result(), 0)
        << "the close message to the welcome page must not end the wizard";
    // A free gate means the welcome page closed the router session.
    EXPECT_TRUE(router.gate().isFree());

    // A second start reads only the current table (3 reads in total) and leaves the switch-off
    // count at one.
    frame->pressStart();
    router.joinWorkers();
    EXPECT_EQ(tablesTaken, 3);
    EXPECT_EQ(switchedOff, 1) << "wireless adapters are switched off once per run";
}

TEST_F(FrameTest, QuickSecurityPageSetsTheButtons) {
    startShell();
    makeFrame(allPages());
    // The quick-security page is entered from the submit page.
    NavRecord toQss{kPageCfgSubmit, kPageCfgSubmit, kPageQss};
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&toQss));
    ASSERT_EQ(frame->currentPage(), kPageQss);
    EXPECT_FALSE(frame->button(kIdBack)->isEnabled()) << "no way back to the submit page";
    EXPECT_TRUE(frame->button(kIdNext)->isEnabled());
    // Back is disabled, and pressing it anyway must leave the page unchanged.
    frame->pressBack();
    EXPECT_EQ(frame->currentPage(), kPageQss) << "Back is not answered";
    frame->pressNext();
    EXPECT_EQ(frame->currentPage(), kPageStatusShow);
    EXPECT_TRUE(frame->navigationEnabled());
}

TEST_F(FrameTest, FinishLinkOpensTheRoutersAddress) {
    startShell();
    makeFrame(allPages());
    // The finish page takes its target and text from the router's LAN status when the page is
    // entered.
    router.data().lanStatus.lanIp = inet_addr("192.168.1.1");
    NavRecord toLast{kPageCfgSubmit, kPageCfgSubmit, kLastPage};
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
    auto *finish = static_cast<pages::CStatusShow *>(frame->page(kLastPage));
    EXPECT_EQ(finish->link()->target(), QStringLiteral("http://192.168.1.1"));
    // The link sits in the pack's rectangle 10041.
    EXPECT_EQ(finish->link()->geometry(), shellObject->pack().rect(10041, QRect()));
    EXPECT_EQ(finish->link()->text(), QStringLiteral("http://192.168.1.1"))
        << "the picture's factory address must not stand beside another target";

    QTest::mouseClick(finish->link(), Qt::LeftButton);
    // The click is recorded in the fixture's opened list.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("http://192.168.1.1"));

    // Enter inside the page does not close the wizard.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(finish, &enter);
    settle(50);
    // restored stays 0, so Enter neither restored the adapters nor set a result.
    EXPECT_EQ(restored, 0);
    EXPECT_EQ(frame->result(), 0);

    router.data().lanStatus.lanIp = 0;
    // Next is sent again so the page rebuilds from the cleared address.
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
    EXPECT_EQ(finish->link()->target(), QStringLiteral("http://192.168.2.1"));
    // With the fallback address, the link text is blank because the background picture already
    // shows that address.
    EXPECT_TRUE(finish->link()->text().trimmed().isEmpty()) << "the picture shows this address";
}

TEST_F(FrameTest, FinishPageShowsTheWrittenNetworkAsAQrCode) {
    startShell();
    makeFrame(allPages());
    // What the router had, and what the submit wrote: the code is the latter.
    WlsBasicInfo &read = router.data().wlsRead;
    std::strcpy(read.ssid, "FactoryName");
    read.secType = 0;
    WlsBasicInfo &written = router.data().wlsWork;
    std::strcpy(written.ssid, "Flat 4, left");
    written.ssidBroadcast = 1;
    written.secType = 2;
    std::strcpy(written.pskSecret, "written-key-1");
    NavRecord toLast{kPageQss, kPageQss, kLastPage};
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
    auto *finish = static_cast<pages::CStatusShow *>(frame->page(kLastPage));
    const pages::WifiQrView &qr = finish->wifiQr();
    ASSERT_TRUE(qr.code()->isVisibleTo(finish));
    EXPECT_TRUE(qr.caption()->isVisibleTo(finish));
    // The expected image is built with the same payload and QR functions, at the side of the
    // label's shorter edge.
    const QImage expected = apply::wifiQrImage(apply::wifiPayload(written),
                                               std::min(qr.code()->width(), qr.code()->height()));
    EXPECT_EQ(qr.code()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(qr.code()->geometry(), shellObject->pack().rect(10422, QRect()));
    EXPECT_EQ(qr.caption()->geometry(), shellObject->pack().rect(10423, QRect()));
    const QString caption =
        QStringLiteral("Scan this code with your phone to join \"Flat 4, left\".");
    EXPECT_EQ(qr.caption()->text(), caption);
    EXPECT_EQ(qr.code()->accessibleName(), caption);
    // Both QR widgets must stay inside the page and clear of the link.
    for (QLabel *own : {qr.code(), qr.caption()}) {
        EXPECT_TRUE(finish->rect().contains(own->geometry()));
        EXPECT_FALSE(own->geometry().intersects(finish->link()->geometry()));
    }

    // A network without security has a code too.
    written.secType = 0;
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
    // An open network's payload uses T:nopass with no password, and the comma in the SSID is
    // escaped with a backslash.
    EXPECT_EQ(qr.code()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              apply::wifiQrImage("WIFI:T:nopass;S:Flat 4\\, left;;", qr.code()->width())
                  .convertToFormat(QImage::Format_RGB32));

    // A long name without blanks wraps inside the narrow caption instead of
    // running out of it.
    std::strcpy(written.ssid, "WWWWWWWWWWWWWWWWWWWWWWWW");
    frame->handleMessage(kMsgNext, 0, reinterpret_cast<intptr_t>(&toLast));
    // Word-wrap measurement inside the caption's own size must fit, so the text has to provide its
    // own break points.
    const QRect needed = QFontMetrics(qr.caption()->font())
                             .boundingRect(QRect(QPoint(0, 0), qr.caption()->size()),
                                           Qt::TextWordWrap, qr.caption()->text());
    EXPECT_LE(needed.width(), qr.caption()->width());
    EXPECT_LE(needed.height(), qr.caption()->height());
    // The name is cut to twenty characters plus an ellipsis, and the zero-width spaces (U+200B)
    // that serve as break points are removed before comparing.
    EXPECT_EQ(
        qr.caption()->text().remove(QChar(0x200B)),
        QStringLiteral("Scan this code with your phone to join \"WWWWWWWWWWWWWWWWWWWW...\"."));
}

TEST_F(FrameTest, GuidancePagesShowTheirPictures) {
    startShell();
    makeFrame(allPages());
    struct Case {
        int32_t page;
        int picture;
    };
    // Each pressNext moves on one page, so the cases must stay in this page order.
    for (const Case &c : {Case{kPageLanCnt, 396}, Case{kPageWanCnt, 397}, Case{kPagePowerOn, 399},
                          Case{kPageLed, 456}}) {
        SCOPED_TRACE(c.page);
        frame->pressNext();
        ASSERT_EQ(frame->currentPage(), c.page);
        const QImage drawn = frame->page(c.page)->grab().toImage();
        // The expected picture is image 372 stretched over the page area with the page's own
        // picture drawn over it.
        QImage expected(frame->pageArea().size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&expected);
            p.drawImage(expected.rect(), shellObject->image(372));
            p.drawImage(expected.rect(), shellObject->image(c.picture));
        }
        // Both images are converted to RGB32, so only colour is compared and alpha or
        // premultiplication cannot cause a mismatch.
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32));
    }
}

} // namespace
} // namespace orvane::test
