#include "Lexmond/Engine/ReadJob.h"

#include "ToolKit/Jobs/FileJobError.h"

#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Text/TextLanguages.h"
#include "TestSupport/FreshProcess.h"

#include "TextPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TestSupport::endFreshProcess;

const QString germanLine = QStringLiteral("Größere Übungen für schöne Äpfel");
const QString englishLine = QStringLiteral("Parking permit for level two");

// A picture file of the line, as the notch's read job is handed one.
QString savedLine(const QTemporaryDir& folder, const QString& line)
{
    TextPicture canvas(560, 80);
    canvas.text(16, 24, line, 22);
    const QString path = folder.filePath(QStringLiteral("line.png"));
    if (!canvas.image().save(path))
        endFreshProcess(QStringLiteral("The picture was not saved"));
    return path;
}

// What the read job copies from a picture of the line; the job's own
// failure when it fails.
QString readByTheJob(const QString& line)
{
    QTemporaryDir folder;
    Platform::MemoryClipboard clipboard;
    try {
        Lexmond::ReadJob::run({QUrl::fromLocalFile(savedLine(folder, line))}, clipboard);
    } catch (const ToolKit::FileJobError& error) {
        endFreshProcess(QStringLiteral("The read failed: ") + error.message());
    }
    return clipboard.text();
}

// In a fresh process with a German locale: German is read besides English,
// umlauts and ß included.
[[noreturn]] void aGermanLocaleReadsGerman()
{
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LANGUAGE");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    if (Platform::TextLanguages::inUse() != u"deu+eng")
        endFreshProcess(QStringLiteral("The languages in use were %1; tesseract-ocr-deu must be installed")
                            .arg(Platform::TextLanguages::inUse()));
    const QString read = readByTheJob(germanLine);
    if (read != germanLine)
        endFreshProcess(QStringLiteral("The German line read as “%1”").arg(read));
    if (readByTheJob(englishLine) != englishLine)
        endFreshProcess(QStringLiteral("The English line was not read whole"));
    endFreshProcess();
}

// In a fresh process with a German locale whose data is not where Tesseract
// looks: English is read, and nothing fails.
[[noreturn]] void withoutGermanDataEnglishIsRead()
{
    QTemporaryDir data;
    const QString installed = Platform::TextLanguages::dataFolder(QProcessEnvironment::systemEnvironment());
    if (!QFile::link(installed + QStringLiteral("/eng.traineddata"), data.filePath(QStringLiteral("eng.traineddata"))))
        endFreshProcess(QStringLiteral("No English data in “%1”").arg(installed));
    qputenv("TESSDATA_PREFIX", QFile::encodeName(data.path()));
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LANGUAGE");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    if (Platform::TextLanguages::inUse() != u"eng")
        endFreshProcess(QStringLiteral("The languages in use were %1").arg(Platform::TextLanguages::inUse()));
    const QString read = readByTheJob(englishLine);
    if (read != englishLine)
        endFreshProcess(QStringLiteral("The English line read as “%1”").arg(read));
    endFreshProcess();
}

class ReadingLanguages : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ReadingLanguages, aGermanLocaleReadsGermanWithItsUmlauts)
{
    EXPECT_EXIT(aGermanLocaleReadsGerman(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ReadingLanguages, withoutTheLocalesDataEnglishIsReadAndNothingFails)
{
    EXPECT_EXIT(withoutGermanDataEnglishIsRead(), ::testing::ExitedWithCode(0), "");
}

} // namespace
