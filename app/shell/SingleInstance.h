#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLocalServer;

namespace zamo {

// One running copy per user: the first copy listens on a local socket of the user's own; a second
// copy asks it to come to the front ("activate") and ends. The socket lives in a folder only the
// user may enter, and each end checks that the other belongs to the same user (the peer's
// credentials), so a socket of another user is never handed over to nor listened to.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static inline const QByteArray kActivate = QByteArrayLiteral("activate");

    // The socket of this user: "instance" in the folder "zamo" of the user's runtime folder
    // (XDG_RUNTIME_DIR), or else in "zamo-<uid>" of the temporary folder; the folder is made with
    // mode 0700 and must be a folder (not a link) of this user, narrowed to 0700 when it was wider.
    // Empty when no such folder can be had (another user holds the name): the program then runs
    // without looking for another copy.
    static QString defaultName();

    // The user a connected socket's peer runs as (from the socket's credentials), or none.
    using PeerOwner = std::function<std::optional<uint>(qintptr socketDescriptor)>;
    static std::optional<uint> peerOwnerOf(qintptr socketDescriptor);

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Asks a running copy to come to the front; true when one of this user answered (this copy then
    // ends). A socket whose peer is another user is ignored: nothing is sent to it.
    bool activatePrevious(int timeoutMs = 1000);
    // Starts listening as the running copy; false when the socket cannot be had.
    bool listen();

    const QString& name() const { return m_name; }
    // Replaces how the peer's user is found (tests fake another user's socket through it).
    void setPeerOwner(PeerOwner owner) { m_peerOwner = std::move(owner); }

signals:
    // A second copy asked this one to come to the front.
    void activateRequested();

private:
    void onConnection();
    bool peerIsThisUser(qintptr socketDescriptor) const;

    QString m_name;
    QLocalServer* m_server = nullptr;
    PeerOwner m_peerOwner = &SingleInstance::peerOwnerOf;
};

} // namespace zamo
