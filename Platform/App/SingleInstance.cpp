#include "Platform/App/SingleInstance.h"

#include <QLocalSocket>

#include <unistd.h>

namespace Platform {

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name + QStringLiteral("-") + QString::number(::getuid()))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim(const QByteArray& messageIfRunning)
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500)) {
        probe.write(messageIfRunning + '\n');
        probe.waitForBytesWritten(1000);
        probe.disconnectFromServer();
        return false;
    }
    // Nobody answers: a socket left by a copy that crashed is taken over.
    QLocalServer::removeServer(m_name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        return true;  // run anyway; a second copy just won't find us
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::readyRead, client, [this, client] {
                while (client->canReadLine())
                    emit messageReceived(client->readLine().trimmed());
            });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace Platform
