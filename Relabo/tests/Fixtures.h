#pragma once

#include "Relabo/Scan/FileItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>

// Readable failures for Qt values.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace Relabo {
inline void PrintTo(const FileItem& entry, std::ostream* out) { *out << entry.path().toStdString(); }
} // namespace Relabo

namespace RelaboTest {

// A folder of the test's own that is removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

    // Writes a file (and its folders); the contents default to its name.
    QString write(const QString& relative, const QByteArray& contents = {}) const
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
        file.write(contents.isNull() ? QFileInfo(full).fileName().toUtf8() : contents);
        return full;
    }

    QString folder(const QString& relative) const
    {
        const QString full = path(relative);
        QDir().mkpath(full);
        return full;
    }

    static QByteArray read(const QString& full)
    {
        QFile file(full);
        if (!file.open(QIODevice::ReadOnly))
            return "(missing)";
        return file.readAll();
    }

    // The names in a folder, hidden ones too, sorted.
    QStringList listing(const QString& relative = {}) const
    {
        QDir dir(relative.isEmpty() ? root() : path(relative));
        return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};

// A list entry without touching the disk.
inline Relabo::FileItem item(const QString& directory, const QString& name, bool folder = false)
{
    Relabo::FileItem entry;
    entry.id = QUuid::createUuid();
    entry.directory = directory;
    entry.name = name;
    entry.isDirectory = folder;
    entry.splitsExtension = !folder;
    return entry;
}

} // namespace RelaboTest
