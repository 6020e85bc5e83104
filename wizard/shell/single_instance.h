// One wizard per user: the first copy holds a lock file and listens on a
// local socket; a later copy asks it to bring its window forward and ends.
#ifndef ORVANE_SHELL_SINGLE_INSTANCE_H
#define ORVANE_SHELL_SINGLE_INSTANCE_H

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace orvane::shell {

inline constexpr char kInstanceName[] = "VEXRA-UTILITY";

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the instance name; the user id is appended so users do not meet.
    // The lock file and the socket are in the runtime folder of the user.
    explicit SingleInstance(const QString &name = QString::fromLatin1(kInstanceName),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Outcome {
        First,       // this copy holds the instance for the life of the process
        AnotherCopy, // a live copy holds it and was asked to show its window
        Failed,      // neither the lock nor the local server could be set up
    };

    // First for the first copy. AnotherCopy for a later copy, after it has
    // asked the first one to show its window (nothing is asked when the first
    // copy has no window yet or does not answer). Only a lock held by a live
    // copy means another copy: a lock that cannot be made at all (an unusable
    // runtime folder) leaves the local server alone to keep the instance, and
    // Failed when that cannot listen either; errorText() then says why.
    Outcome acquire();
    QString errorText() const { return errorText_; }

    // The window a later copy brings forward: restored when minimised, shown
    // when hidden, raised and activated, and then its active modal box.
    void setWindow(QWidget *window) { window_ = window; }

    QString serverName() const { return serverName_; }

signals:
    void activationRequested();

private:
    void onConnection();
    void bringForward();

    bool askFirstCopyToShow();

    QString serverName_;
    QString errorText_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    QPointer<QWidget> window_;
};

} // namespace orvane::shell

#endif
