// A shell over the program folder's real packs, a router context with no
// library behind it, scripted message boxes, and pages that log what the
// frame sends them.
#ifndef ORVANE_TESTS_FRAME_FIXTURE_H
#define ORVANE_TESTS_FRAME_FIXTURE_H

#include "fatal.h"
#include "finish_page.h"
#include "frame_factory.h"
#include "guide_pages.h"
#include "message_box.h"
#include "message_boxes.h"
#include "page_sequence.h"
#include "profile_file.h"
#include "qss_page.h"
#include "router_session.h"
#include "shell.h"
#include "wizard_frame.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {

struct FatalCalled : std::runtime_error {
    explicit FatalCalled(const QString &text) : std::runtime_error(text.toStdString()) {}
};

template <typename Fn>
std::string fatalText(Fn &&fn) {
    try {
        fn();
    } catch (const FatalCalled &e) {
        return e.what();
    }
    return {};
}

// A task clock whose pauses last until the test opens the gate (or the task's
// event is set); open, it does not wait at all.
class GateClock final : public tasks::Clock {
public:
    void close() { open_ = false; }
    void open() { open_ = true; }
    void sleep(std::chrono::milliseconds) override {
        while (!open_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool waitFor(tasks::Event &event, std::chrono::milliseconds) override {
        while (!open_.load()) {
            if (event.isSet()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return event.isSet();
    }

private:
    std::atomic<bool> open_{true};
};

inline detect::AdapterTable oneWiredAdapter() {
    detect::AdapterTable table;
    table.count = 1;
    table.entries[0].valid = 1;
    table.entries[0].present = 1;
    table.entries[0].interfaceIndex = 7;
    table.entries[0].interfaceType = ADAPTER_TYPE_ETHERNET;
    return table;
}

struct Logged {
    int32_t page;
    int message;
    intptr_t wParam;
    intptr_t lParam;
    bool visible; // the page's visibility when the message arrived
};

// Stands in for a page another part of the program builds: plain picture,
// default contract, every message logged.
class LoggingPage final : public engine::CWizardPage {
public:
    LoggingPage(int32_t id, const engine::PageContext &context, QWidget *parent,
                std::vector<Logged> &log)
        : CWizardPage(id, context, parent), log_(log) {
        initialisePage();
    }
    intptr_t handleMessage(int message, intptr_t w, intptr_t l) override {
        log_.push_back({pageId(), message, w, l, isVisibleTo(parentWidget())});
        return CWizardPage::handleMessage(message, w, l);
    }
    using CWizardPage::navRecord;

protected:
    int pictureId() const override { return 372; }

private:
    std::vector<Logged> &log_;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell::setFatalHandler(
            [](const QString &text, const QString &) { throw FatalCalled(text); });
    }

    void TearDown() override {
        clock->open();
        frame.reset();
        joinTasks();
        shell::setFatalHandler({});
    }

    // One fake per concern: every box, adapter table, switch and opened link
    // of the frame and its pages is recorded here.
    engine::PageServices fakeServices() {
        engine::PageServices services;
        services.messageBox = [this](QWidget *, int caption, int text, int style) {
            asked.push_back({caption, text, style});
            if (duringBox) {
                duringBox();
            }
            return answer;
        };
        services.warningBox = [this](QWidget *, int text, QWidget *field) {
            asked.push_back({engine::kBoxCaptionId, text, engine::kIconWarning});
            focusedAfterBox = field;
            return engine::kResultOk;
        };
        services.questionBox = [this](QWidget *, int text, QWidget *field) {
            asked.push_back({engine::kBoxCaptionId, text, engine::kIconInformation});
            focusedAfterBox = field;
            return answer;
        };
        services.loginBox = [this](QWidget *) {
            ++loginBoxes;
            return loginAnswer;
        };
        services.takeAdapterTable = [this](detect::AdapterTable &table) {
            ++tablesTaken;
            table = adapters;
            return table.count > 0 ? 1 : 0;
        };
        services.linkAlive = [this](int32_t index) { return linkUp(index); };
        services.switchWirelessOff = [this](const detect::AdapterTable &) { ++switchedOff; };
        services.openLink = [this](const QString &address) { opened.push_back(address); };
        services.textBox = [this](QWidget *, int caption, const QString &text, int style) {
            asked.push_back({caption, 0, style});
            textsShown.push_back(text);
            return answer;
        };
        // Nothing a frame test does may reach the real desktop.
        services.desktopFolder = [this] { return desktop.path(); };
        return services;
    }

    // Start-up as the program does it, with the settings text given.
    void startShell(const char *ini = "[Global]\nLangSwitch=0\nLangId=1033\n",
                    uint16_t systemLang = 1033) {
        shellObject = std::make_unique<shell::Shell>();
        shellObject->initialise(profile::ProfileFile::parse(ini), systemLang);
        router.data().lanStatus = shellObject->presetLanStatus();
    }

    // The program's pages plus logging stand-ins for every page not built
    // yet and for the pages named (a frame test that is about moves, not
    // about a page's own work).
    engine::PageFactories allPages(std::initializer_list<int32_t> standIns = {}) {
        engine::PageFactories factories = engine::programPages();
        for (int32_t id : standIns) {
            factories.erase(id);
        }
        for (const engine::PageRow &row : engine::kPageTable) {
            if (!factories.count(row.id)) {
                factories[row.id] = [this, id = row.id](const engine::PageContext &c, QWidget *p) {
                    return new LoggingPage(id, c, p, log);
                };
            }
        }
        return factories;
    }

    // The task pages as stand-ins: they start no task and ask for no buttons.
    engine::PageFactories movesOnly() {
        return allPages({engine::kPageNtwAdapter, engine::kPageNtwCheck, engine::kPageCntType});
    }

    void makeFrame(engine::PageFactories factories) {
        frame = std::make_unique<engine::CWizardFrame>(*shellObject, router, std::move(factories),
                                                       fakeServices());
        frame->setAdapterRestore([this] { ++restored; });
    }

    // Waits for every task of the router context while this thread keeps
    // handing out notifications: a task may be waiting in one.
    void joinTasks() {
        std::atomic<bool> joined{false};
        std::thread joiner([this, &joined] {
            router.joinWorkers();
            joined = true;
        });
        while (!joined.load()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        joiner.join();
    }

    // Lets queued messages (the clean-up's close message) arrive.
    void settle(int ms = 200) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    struct Asked {
        int caption, text, style;
    };
    std::unique_ptr<shell::Shell> shellObject;
    // Open: every pause of a task is over at once. A test closes it to park
    // a task in its next pause while it talks to the page itself.
    std::shared_ptr<GateClock> clock = std::make_shared<GateClock>();
    tasks::RouterContext router{tasks::RouterApi{}, clock};
    std::unique_ptr<engine::CWizardFrame> frame;
    std::vector<Logged> log;
    std::vector<Asked> asked;
    std::vector<QString> opened;
    std::vector<QString> textsShown;
    QTemporaryDir desktop;
    std::function<void()> duringBox;
    int answer = engine::kResultYes;
    int loginAnswer = engine::kResultCancel;
    int loginBoxes = 0;
    QWidget *focusedAfterBox = nullptr;
    // The PC's adapters as the fake inventory reports them: one wired adapter
    // with interface index 7 unless a test says otherwise.
    detect::AdapterTable adapters = oneWiredAdapter();
    std::function<int(int32_t)> linkUp = [](int32_t) { return 1; };
    int tablesTaken = 0;
    int switchedOff = 0;
    int restored = 0;
};

} // namespace orvane::test

#endif
