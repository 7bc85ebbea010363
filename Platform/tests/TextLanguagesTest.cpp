#include "Platform/Text/TextLanguages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Platform::TextLanguages;

QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QProcessEnvironment made;
    for (const auto& [name, value] : values)
        made.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    return made;
}

TEST(TextLanguages, TheLocaleNamesTheLanguagesWantedMostWantedFirst)
{
    const struct {
        const char* name;
        QProcessEnvironment environment;
        QStringList wanted;
    } cases[] = {
        {"nothing set", {}, {}},
        {"LANG", environment({{"LANG", "de_DE.UTF-8"}}), {QStringLiteral("deu")}},
        {"LC_MESSAGES before LANG", environment({{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}),
         {QStringLiteral("fra")}},
        {"LC_ALL before both", environment({{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "es_ES.UTF-8"}}),
         {QStringLiteral("spa")}},
        {"LANGUAGE's list, then the locale",
         environment({{"LANGUAGE", "pt_BR:de::en"}, {"LANG", "nl_NL.UTF-8"}}),
         {QStringLiteral("por"), QStringLiteral("deu"), QStringLiteral("eng"), QStringLiteral("nld")}},
        {"LANGUAGE is passed over in the C locale", environment({{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}), {}},
        {"POSIX", environment({{"LANG", "POSIX"}}), {}},
        {"each language once", environment({{"LANGUAGE", "de_AT:de_CH"}, {"LANG", "de_DE.UTF-8"}}),
         {QStringLiteral("deu")}},
        {"modifiers and territories", environment({{"LANGUAGE", "sr@latin:zh_TW:zh_CN"}, {"LANG", "ca_ES@valencia"}}),
         {QStringLiteral("srp_latn"), QStringLiteral("chi_tra"), QStringLiteral("chi_sim"), QStringLiteral("cat")}},
        {"a language Tesseract has no data for", environment({{"LANG", "xx_YY.UTF-8"}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLanguages::wanted(c.environment), c.wanted);
    }
}

// Only the wanted languages whose data is installed are read, the user's
// first, and English always, last.
TEST(TextLanguages, TheLanguagesInUseAreTheInstalledOnesAndEnglish)
{
    QTemporaryDir data;
    for (const char* installed : {"eng", "deu", "fra"}) {
        QFile file(data.filePath(QString::fromLatin1(installed) + QStringLiteral(".traineddata")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString folder = data.path();
    const auto with = [&](std::initializer_list<std::pair<const char*, const char*>> values) {
        QProcessEnvironment made = environment(values);
        made.insert(QStringLiteral("TESSDATA_PREFIX"), folder);
        return made;
    };
    EXPECT_EQ(TextLanguages::dataFolder(with({})), folder);
    EXPECT_EQ(TextLanguages::inUse(with({})), QStringLiteral("eng"));
    EXPECT_EQ(TextLanguages::inUse(with({{"LANG", "de_DE.UTF-8"}})), QStringLiteral("deu+eng"));
    EXPECT_EQ(TextLanguages::inUse(with({{"LANG", "en_GB.UTF-8"}})), QStringLiteral("eng"));
    EXPECT_EQ(TextLanguages::inUse(with({{"LANGUAGE", "it:fr:en:de"}, {"LANG", "it_IT.UTF-8"}})),
              QStringLiteral("fra+deu+eng"));
    EXPECT_EQ(TextLanguages::missing(with({{"LANGUAGE", "it:fr:en:de"}, {"LANG", "it_IT.UTF-8"}})),
              QStringList{QStringLiteral("ita")});
    EXPECT_EQ(TextLanguages::missing(with({{"LANG", "de_DE.UTF-8"}})), QStringList());
    // Data elsewhere, or none at all: English, which the engine then reports
    // missing by name.
    EXPECT_EQ(TextLanguages::inUse(environment({{"LANG", "de_DE.UTF-8"}, {"TESSDATA_PREFIX", "/nonexistent"}})),
              QStringLiteral("eng"));
}

TEST(TextLanguages, LanguagesAreNamedAsAReaderWouldNameThem)
{
    EXPECT_EQ(TextLanguages::names(QStringLiteral("eng")), QStringLiteral("English"));
    EXPECT_EQ(TextLanguages::names(QStringLiteral("deu+eng")), QStringLiteral("German and English"));
    EXPECT_EQ(TextLanguages::names(QStringLiteral("fra+chi_tra+eng")),
              QStringLiteral("French, Traditional Chinese and English"));
}

} // namespace
