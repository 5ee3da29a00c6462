#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zamo {

// One running copy per user: the first copy listens on a local socket of the user's own; a second
// copy asks it to come to the front ("activate") and ends. The socket accepts that one message only
// and only from the same user.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static inline const QByteArray kActivate = QByteArrayLiteral("activate");

    // The socket of this user: in the user's runtime folder when there is one, else a name with the
    // user's id in the temporary folder.
    static QString defaultName();

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Asks a running copy to come to the front; true when one answered (this copy then ends).
    bool activatePrevious(int timeoutMs = 1000);
    // Starts listening as the running copy; false when the socket cannot be had.
    bool listen();

    const QString& name() const { return m_name; }

signals:
    // A second copy asked this one to come to the front.
    void activateRequested();

private:
    void onConnection();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace zamo
