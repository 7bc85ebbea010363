#pragma once

// What the shelf says in the program's log (its warnings), collected for a
// scope, as the log would show them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

inline QStringList shelfWarnings;

inline void collectShelfWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && context.category && QByteArray(context.category) == "com.tavrel.holdra")
        shelfWarnings.append(text);
}

class ShelfWarnings {
public:
    ShelfWarnings() : m_previous(qInstallMessageHandler(collectShelfWarnings)) { shelfWarnings.clear(); }
    ~ShelfWarnings() { qInstallMessageHandler(m_previous); }
    ShelfWarnings(const ShelfWarnings&) = delete;
    ShelfWarnings& operator=(const ShelfWarnings&) = delete;

private:
    QtMessageHandler m_previous;
};
