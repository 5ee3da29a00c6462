#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zamo {

namespace {

// A folder only this user may enter: made when missing, refused when it is anything else than a
// folder of this user (a link, another user's folder), narrowed to 0700 when it was wider.
bool privateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                      ((st.st_mode & 0777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ours;
}

} // namespace

QString SingleInstance::defaultName()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString folder = QDir(QFile::decodeName(runtime)).filePath(QStringLiteral("zamo"));
        if (privateFolder(folder)) return QDir(folder).filePath(QStringLiteral("instance"));
    }
    // Never a fixed name in the shared temporary folder itself: a folder of this user's own there.
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("zamo-%1").arg(::geteuid()));
    if (privateFolder(folder)) return QDir(folder).filePath(QStringLiteral("instance"));
    return {};
}

std::optional<uint> SingleInstance::peerOwnerOf(qintptr socketDescriptor)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (socketDescriptor < 0 ||
        ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return std::nullopt;
    return static_cast<uint>(cred.uid);
}

bool SingleInstance::peerIsThisUser(qintptr socketDescriptor) const
{
    const std::optional<uint> owner = m_peerOwner ? m_peerOwner(socketDescriptor) : std::nullopt;
    return owner && *owner == static_cast<uint>(::geteuid());
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name))
{}

SingleInstance::~SingleInstance()
{
    if (m_server) m_server->close();
}

bool SingleInstance::activatePrevious(int timeoutMs)
{
    if (m_name.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs)) return false;
    // Another user's socket at the name is not this user's running copy.
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    if (socket.write(kActivate + '\n') < 0) return false;
    socket.flush();
    bool written = socket.bytesToWrite() == 0;
    while (!written && socket.waitForBytesWritten(timeoutMs)) written = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return written;
}

bool SingleInstance::listen()
{
    if (m_name.isEmpty()) return false;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    }
    if (m_server->listen(m_name)) return true;
    // A socket left by a copy that ended without closing it: nobody answered on it just now.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_name);
        return m_server->listen(m_name);
    }
    return false;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Anything but the one short message is dropped; a peer that sends nothing is cut off.
        QPointer<QLocalSocket> guard(socket);
        QTimer::singleShot(2000, socket, [guard] {
            if (guard) guard->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kActivate.size() + 1) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine()) return;
            const QByteArray line = socket->readLine().trimmed();
            socket->disconnectFromServer();
            if (line == kActivate) emit activateRequested();
        });
    }
}

} // namespace zamo
