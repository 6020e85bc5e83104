#include "single_instance.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cstdio>
#include <unistd.h>

namespace orvane::shell {
namespace {

constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr int kTalkTimeoutMs = 1000;

QString lockDirectory() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

// The socket lives in the user's own runtime folder rather than the shared
// temporary one, where another user could occupy the name first.
SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent),
      serverName_(QStringLiteral("%1/%2-%3").arg(lockDirectory(), name).arg(::getuid())) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::acquire() {
    lock_ = std::make_unique<QLockFile>(serverName_ + QStringLiteral(".lock"));
    // Staleness only by a dead owner: a long-running wizard keeps its lock.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        // A socket left by a copy that crashed would make listen() fail.
        QLocalServer::removeServer(serverName_);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(serverName_);
        return Outcome::First;
    }
    // Held means a lock file that names its owner, whom the lock found alive;
    // anything else in the way (no folder, no right to write, a directory of
    // that name) is no running copy.
    qint64 owner = 0;
    QString host;
    QString application;
    const bool held = lock_->error() == QLockFile::LockFailedError &&
                      lock_->getLockInfo(&owner, &host, &application);
    lock_.reset();
    if (held) {
        askFirstCopyToShow();
        return Outcome::AnotherCopy;
    }
    // No lock can be made here. A copy that is running still answers on its
    // socket; when none does, the socket alone keeps the instance.
    if (askFirstCopyToShow()) {
        return Outcome::AnotherCopy;
    }
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(serverName_)) {
        std::fprintf(stderr,
                     "single instance: no lock file at %s; the local socket alone keeps "
                     "the instance\n",
                     qPrintable(serverName_ + QStringLiteral(".lock")));
        return Outcome::First;
    }
    errorText_ = QStringLiteral("Cannot start: neither the lock file nor the local socket "
                                "%1 can be created (%2).")
                     .arg(serverName_, server_.errorString());
    return Outcome::Failed;
}

bool SingleInstance::askFirstCopyToShow() {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kTalkTimeoutMs)) {
        return false;
    }
    socket.write(kRaiseRequest.data(), kRaiseRequest.size());
    socket.waitForBytesWritten(kTalkTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::onConnection() {
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains("raise")) {
                bringForward();
            }
        });
    }
}

void SingleInstance::bringForward() {
    emit activationRequested();
    QWidget *w = window_.data();
    if (w == nullptr) {
        return;
    }
    if (w->isMinimized()) {
        w->showNormal();
    }
    if (w->isHidden()) {
        w->show();
    }
    w->raise();
    w->activateWindow();
    if (QWidget *popup = QApplication::activeModalWidget(); popup != nullptr && popup != w) {
        popup->raise();
        popup->activateWindow();
    }
}

} // namespace orvane::shell
