#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

namespace Platform {

// One running copy per user. The first copy listens on a private local
// socket in the temporary folder; a later launch hands it a message
// ("settings") and leaves, so starting the program again brings its settings
// forward even on a desktop without a tray.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the socket's name, made private to the user.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy: it now listens, or it could not and
    // has said why (it runs, but a later launch won't find it). False when
    // another copy answered; the message was handed to it.
    bool claim(const QByteArray& messageIfRunning);

signals:
    void messageReceived(const QByteArray& message);

private:
    // The socket's address: its path in the temporary folder, or, where that
    // path is longer than a socket's address can hold, the same place reached
    // through the folder held open.
    QString address();

    QString m_name;
    int m_folder = -1;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace Platform
