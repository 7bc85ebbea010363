#include "Platform/App/SingleInstance.h"

#include "Platform/Files/Descriptor.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name + QStringLiteral("-") + QString::number(::getuid()))
{
}

SingleInstance::~SingleInstance()
{
    m_server.reset();
    if (m_folder >= 0)
        ::close(m_folder);
}

QString SingleInstance::address()
{
    const QString folder = QDir::tempPath();
    const QString path = folder + QLatin1Char('/') + m_name;
    // Room for the path and its ending zero, with some to spare for the
    // folder of its own beside it that the socket is first made in, before it
    // is given its name.
    constexpr qsizetype room = sizeof(sockaddr_un::sun_path) - 1 - 24;
    if (QFile::encodeName(path).size() <= room)
        return path;
    if (m_folder < 0)
        m_folder = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return path;  // listen and connect fail on it and say so
    return QFile::decodeName(Descriptor::nameOf(m_folder)) + QLatin1Char('/') + m_name;
}

bool SingleInstance::claim(const QByteArray& messageIfRunning)
{
    const QString at = address();
    QLocalSocket probe;
    probe.connectToServer(at);
    if (probe.waitForConnected(500)) {
        probe.write(messageIfRunning + '\n');
        probe.waitForBytesWritten(1000);
        probe.disconnectFromServer();
        return false;
    }
    // Nobody answers: a socket left by a copy that crashed is taken over.
    QLocalServer::removeServer(at);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(at)) {
        qWarning("Kesp cannot listen for a later launch at %s (%s): starting it again will start a second copy.",
                 qPrintable(at), qPrintable(m_server->errorString()));
        m_server.reset();
        return true;
    }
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
