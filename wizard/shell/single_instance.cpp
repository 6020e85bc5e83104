#include "single_instance.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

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

bool SingleInstance::acquire() {
    lock_ = std::make_unique<QLockFile>(serverName_ + QStringLiteral(".lock"));
    // Staleness only by a dead owner: a long-running wizard keeps its lock.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        // A socket left by a copy that crashed would make listen() fail.
        QLocalServer::removeServer(serverName_);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(serverName_);
        return true;
    }
    lock_.reset();
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (socket.waitForConnected(kTalkTimeoutMs)) {
        socket.write(kRaiseRequest.data(), kRaiseRequest.size());
        socket.waitForBytesWritten(kTalkTimeoutMs);
        socket.disconnectFromServer();
    }
    return false;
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
