#include "Platform/X11/DirectSaveExchange.h"

#include <gtest/gtest.h>

using Platform::X11::DirectSaveExchange;

// The name a source proposes decides where we ask it to write: only a plain
// name inside the receiving folder is ever asked for.
TEST(DirectSaveName, OnlyAPlainNameIsUsedAndAnOverlongOneIsCutKeepingItsExtension)
{
    struct Case {
        QByteArray proposed;
        QString expected;  // empty: no file is asked for
    };
    const Case cases[] = {
        {"Harbour.png", QStringLiteral("Harbour.png")},
        {"Café au lait.jpeg", QStringLiteral("Café au lait.jpeg")},
        {"..hidden", QStringLiteral("..hidden")},
        {"", QString()},
        {".", QString()},
        {"..", QString()},
        {"../x", QString()},
        {"a/b", QString()},
        {"/etc/passwd", QString()},
        {"line\nbreak.png", QString()},
    };
    for (const Case& each : cases)
        EXPECT_EQ(DirectSaveExchange::fileName(each.proposed), each.expected) << each.proposed.toStdString();

    const QString cut = DirectSaveExchange::fileName(QByteArray(296, 'p') + ".png");
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_GE(cut.toUtf8().size(), 250);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("pp.png"))) << cut.toStdString();
}
