#include "OtherProgram.h"

#include "EventWait.h"

namespace TestSupport {

OtherProgram::~OtherProgram()
{
    stop();
}

bool OtherProgram::startDragSource(const QStringList& files)
{
    return start(QStringLiteral(KESP_DRAG_SOURCE), files);
}

bool OtherProgram::startDirectSaveSource(const QByteArray& name, const QString& answer, const QString& file,
                                         bool alsoUri)
{
    QStringList arguments{QString::fromUtf8(name), answer, file};
    if (alsoUri)
        arguments << QStringLiteral("uri");
    return start(QStringLiteral(KESP_DIRECT_SAVE_SOURCE), arguments);
}

bool OtherProgram::startDropTarget(const QRect& frame)
{
    return start(QStringLiteral(KESP_DROP_TARGET), {QString::number(frame.x()), QString::number(frame.y()),
                                                     QString::number(frame.width()), QString::number(frame.height())});
}

QByteArray OtherProgram::output()
{
    m_output += m_process.readAllStandardOutput();
    return m_output;
}

QStringList OtherProgram::droppedUris()
{
    QStringList uris;
    for (const QByteArray& line : output().split('\n'))
        if (line.startsWith("uri "))
            uris << QString::fromUtf8(line.mid(4));
    return uris;
}

bool OtherProgram::dropTaken()
{
    int action = 0;
    for (const QByteArray& line : output().split('\n'))
        if (line.startsWith("action "))
            action = line.mid(7).toInt();
    return action != 0;
}

void OtherProgram::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

bool OtherProgram::start(const QString& program, const QStringList& arguments)
{
    m_output.clear();
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted())
        return false;
    return waitFor([&] { return output().contains("ready"); }, 10000);
}

} // namespace TestSupport
