#include "Holdra/Shelf/KeptNames.h"

#include "Platform/Digest/Sha256.h"

#include <gtest/gtest.h>

using Holdra::KeptNames;

namespace {

struct NameCase {
    QString text;
    QString expected;
};

TEST(KeptNamesTest, SafeFileNamesFollowTheRules)
{
    const QString fortyOneLetters = QString(41, u'a');
    const QList<NameCase> cases{
        {"Ship the beta on Friday", "Ship the beta on Friday"},
        {"Time: 10/11", "Time- 10-11"},
        {"  \t leading blanks", "leading blanks"},
        {"many   \t\n  spaces", "many spaces"},
        {"...hidden file", "hidden file"},
        {". dot then space", "dot then space"},
        {QStringLiteral("zero\u200Bwidth"), "zero width"},  // Cf counts as space
        {QStringLiteral("bell\u0007ring"), "bell ring"},    // Cc too
        {fortyOneLetters, QString(40, u'a')},
        {"The quick brown fox jumps over the lazy dog again", "The quick brown fox jumps over the lazy"},
        {"Averyveryverylongfirstword and then something", "Averyveryverylongfirstword and then"},
        {QString(25, u'x') + " " + QString(30, u'y'), QString(25, u'x')},
        {QString(10, u'x') + " " + QString(40, u'y'), QString(10, u'x') + " " + QString(29, u'y')},
        {"   ", "Fallback"},
        {"...", "Fallback"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(KeptNames::safeFileName(c.text, "Fallback", 40), c.expected);
    }
}

TEST(KeptNamesTest, CharactersAreWhatAReaderSeesNotCodeUnits)
{
    // A family emoji is one character of eleven UTF-16 code units.
    const QString family = QStringLiteral("👩‍👩‍👧‍👦");
    EXPECT_EQ(KeptNames::characterCount(family), 1);
    EXPECT_EQ(KeptNames::characterCount(QStringLiteral("e\u0301")), 1);
    EXPECT_EQ(KeptNames::characterCount(""), 0);
    EXPECT_EQ(KeptNames::safeFileName(QString(45, u'x') + family, "F", 40), QString(40, u'x'));
}

TEST(KeptNamesTest, ANameIsCappedInBytesToo)
{
    // One character of a letter with five marks stacked on it is 11 bytes of
    // UTF-8, so forty of them pass the character limit at 440 bytes.
    const QString stacked = QStringLiteral("a\u0301\u0302\u0303\u0304\u0305");
    ASSERT_EQ(KeptNames::characterCount(stacked), 1);
    const QString name = KeptNames::safeFileName(stacked.repeated(40), "F", 40);
    EXPECT_LE(name.toUtf8().size(), KeptNames::maxBytes);
    EXPECT_EQ(name, stacked.repeated(18));  // cut between characters
    // With its number and extension it still fits a file name.
    EXPECT_LE((name + " 999.webloc").toUtf8().size(), 255);
}

TEST(KeptNamesTest, JoinersBetweenEmojiCountAsSpaces)
{
    // Format characters (Cf) become spaces in a name, the zero-width joiner too.
    EXPECT_EQ(KeptNames::safeFileName(QStringLiteral("👩\u200D👧"), "F", 40), QStringLiteral("👩 👧"));
}

TEST(KeptNamesTest, TheBaseNameOfATextIsItsFirstLine)
{
    EXPECT_EQ(KeptNames::textBaseName("Ship the beta on Friday\nand tell everyone"), "Ship the beta on Friday");
    EXPECT_EQ(KeptNames::textBaseName(QStringLiteral("\r\n\u2028First real line\u2029second")), "First real line");
    EXPECT_EQ(KeptNames::textBaseName(""), "Text");
    EXPECT_EQ(KeptNames::textBaseName("::"), "--");
}

TEST(KeptNamesTest, FreeNamesIgnoreCase)
{
    EXPECT_EQ(KeptNames::freeName("Image", "png", {}), "Image.png");
    EXPECT_EQ(KeptNames::freeName("Image", "png", {"image.png"}), "Image 2.png");
    EXPECT_EQ(KeptNames::freeName("Image", "png", {"image.png", "image 2.png"}), "Image 3.png");
    EXPECT_EQ(KeptNames::freeName("example.com", "webloc", {"example.com.txt"}), "example.com.webloc");
}

TEST(KeptNamesTest, DigestsAreLowerCaseHex)
{
    const QString hex = KeptNames::hexDigest(Platform::Sha256::of("abc"));
    EXPECT_EQ(hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Platform::Sha256::of("").size(), 32);
    EXPECT_EQ(KeptNames::hexDigest(Platform::Sha256::of("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

} // namespace
