#include "Platform/Symbols/SymbolTable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Every symbol name the design system draws by name must be in the symbol
// table, or it would draw the neutral glyph.
TEST(SymbolNames, EveryNameTheDesignDrawsHasAnEntry)
{
    const Platform::SymbolTable& table = Platform::SymbolTable::shared();
    // Names are written as a symbol variable's value or as the first argument
    // of a symbol call, in either case as a literal.
    const QRegularExpression use(QStringLiteral(
        R"re((?:[Ss]ymbol\w*\s*=\s*|[Ss]ymbol\w*\(\s*)QStringLiteral\("([a-z0-9.]+)"\))re"));
    QStringList found;
    QStringList missing;
    QDirIterator it(QStringLiteral(KESP_DESIGN_SOURCES), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/tests/")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        auto matches = use.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) {
            const QString name = matches.next().captured(1);
            found << name;
            if (!table.contains(name))
                missing << name;
        }
    }
    found.removeDuplicates();
    // The design's own pictures: the tick, the chevrons, the cross, minus, plus and the hint's symbol.
    for (const char* expected : {"checkmark", "chevron.down", "chevron.right", "xmark", "minus", "plus", "info.circle"})
        EXPECT_TRUE(found.contains(expected)) << expected << " was not found in the sources";
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}
