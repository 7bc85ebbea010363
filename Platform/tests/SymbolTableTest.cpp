#include "Platform/Symbols/SymbolTable.h"

#include "Platform/App/Bundle.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using Platform::SymbolTable;

TEST(SymbolTable, DrawsAKnownSymbolWithTheIconFont)
{
    ASSERT_FALSE(SymbolTable::fontFamily().isEmpty()) << "the Material Icons font is not installed";
    const SymbolTable& table = SymbolTable::shared();
    ASSERT_TRUE(table.contains("tray.full.fill"));
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    table.draw(painter, "tray.full.fill", QRectF(0, 0, 48, 48), 32, Qt::black);
    painter.end();
    int inked = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(inked, 100);
    EXPECT_NE(table.glyph("no.such.symbol"), table.glyph("tray.full.fill"));
}

// Every symbol name written in the program's code must be in the table.
TEST(SymbolTable, EveryNameUsedInTheCodeHasAnEntry)
{
    const SymbolTable& table = SymbolTable::shared();
    const QDir source(QDir(Platform::Bundle::resourcesFolder()).filePath(".."));
    // Symbol names appear in code as the symbol argument of jobs, infos and drawing calls.
    const QRegularExpression symbolUse(
        QStringLiteral(R"re((?:symbol\s*=\s*|[Ss]ymbol\w*\(\s*)QStringLiteral\("([a-z0-9.]+)"\))re"));
    const QRegularExpression jobSymbol(
        QStringLiteral(R"re(FileJob\(\s*QStringLiteral\("[^"]*"\),\s*QStringLiteral\("[^"]*"\),\s*QStringLiteral\("([a-z0-9.]+)"\))re"));
    QStringList missing;
    QDirIterator it(source.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/build") || path.contains("/tests/"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression* pattern : {&symbolUse, &jobSymbol}) {
            auto matches = pattern->globalMatch(text);
            while (matches.hasNext()) {
                const QString name = matches.next().captured(1);
                if (!table.contains(name) && !missing.contains(name))
                    missing << QDir(source.path()).relativeFilePath(path) + ": " + name;
            }
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}
