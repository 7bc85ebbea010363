#include "Platform/Archive/Archive.h"
#include "TestSupport/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Platform::Archive;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

quint16 le16(const QByteArray& bytes, qsizetype at)
{
    return static_cast<quint16>(static_cast<uchar>(bytes[at]) | static_cast<uchar>(bytes[at + 1]) << 8);
}

// Each member's compression method as its local header records it (0 stored,
// 8 deflated), by name.
QMap<QString, int> methods(const QByteArray& zip)
{
    QMap<QString, int> found;
    const QByteArray signature("PK\x03\x04", 4);
    for (qsizetype at = zip.indexOf(signature); at >= 0 && at + 30 <= zip.size(); at = zip.indexOf(signature, at + 4)) {
        const int nameLength = le16(zip, at + 26);
        found.insert(QString::fromUtf8(zip.mid(at + 30, nameLength)), le16(zip, at + 8));
    }
    return found;
}

} // namespace

TEST(ArchiveStore, CompressedKindsAreStoredAndTheRestDeflatedAndBothComeBackWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Trip"));
    ASSERT_TRUE(QDir().mkpath(folder));

    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : noise)
        byte = static_cast<char>(generator.generate() & 0xFF);
    const QByteArray text = QByteArray("the same line again\n").repeated(4000);
    const QMap<QString, QByteArray> contents = {
        {QStringLiteral("beach.jpg"), noise},      {QStringLiteral("clip.MP4"), noise},
        {QStringLiteral("older.zip"), noise},      {QStringLiteral("logs.tar.xz"), noise},
        {QStringLiteral("notes.txt"), text},       {QStringLiteral("sound.wav"), text},
        {QStringLiteral("README"), text},
    };
    for (auto it = contents.begin(); it != contents.end(); ++it)
        ASSERT_TRUE(writeFile(QDir(folder).filePath(it.key()), it.value()));

    const QString zipPath = dir.filePath(QStringLiteral("Trip.zip"));
    QString error;
    ASSERT_TRUE(Archive::zip({{folder, QStringLiteral("Trip")}}, zipPath, &error)) << error.toStdString();

    const QMap<QString, int> method = methods(readFile(zipPath));
    const QMap<QString, int> wanted = {
        {QStringLiteral("Trip/beach.jpg"), 0},  {QStringLiteral("Trip/clip.MP4"), 0},
        {QStringLiteral("Trip/older.zip"), 0},  {QStringLiteral("Trip/logs.tar.xz"), 0},
        {QStringLiteral("Trip/notes.txt"), 8},  {QStringLiteral("Trip/sound.wav"), 8},
        {QStringLiteral("Trip/README"), 8},
    };
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(method.contains(it.key()));
        EXPECT_EQ(method.value(it.key()), it.value());
    }

    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(Archive::unzip(zipPath, out, &error)) << error.toStdString();
    for (auto it = contents.begin(); it != contents.end(); ++it)
        EXPECT_EQ(readFile(QDir(out).filePath(QStringLiteral("Trip/") + it.key())), it.value()) << it.key().toStdString();
}
