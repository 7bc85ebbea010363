#include "Leafrin/SelfTest/SelfTest.h"

#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "Leafrin/SelfTest/SampleDocs.h"
#include "Platform/Files/ByteCount.h"
#include "Platform/Pdf/PdfReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>
#include <optional>

namespace Leafrin::SelfTest {
namespace {

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

std::optional<LoadedPdf> load(const QString& path)
{
    const auto bytes = readAll(path);
    if (!bytes)
        return std::nullopt;
    LoadedPdf loaded;
    loaded.url = QUrl::fromLocalFile(path);
    loaded.data = *bytes;
    loaded.document = Platform::PdfDocument::open(*bytes);
    if (!loaded.document.isOpen() || loaded.document.pageCount() < 1)
        return std::nullopt;
    return loaded;
}

// Removes the run folder on every way out of the run.
class FolderGuard {
public:
    explicit FolderGuard(QString path) : m_path(std::move(path)) {}
    ~FolderGuard() { removeQuietly(m_path); }

private:
    QString m_path;
};

} // namespace

void removeQuietly(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

bool run()
{
    return run([](Checks& checks, const LoadedPdf& report, const LoadedPdf& letter, const QString& folder) {
        mergeChecks(checks, report, letter, folder);
        rangeChecks(checks);
        splitChecks(checks, report, folder);
        organiseChecks(checks, report, folder);
        compressChecks(checks, report, letter, folder);
        signChecks(checks, report, folder);
        fileChecks(checks, report, folder);
        toolChecks(checks, report.url, letter.url, folder);
        embedChecks(checks);
    });
}

bool run(const GroupRun& groups)
{
    Checks checks;
    const QString folder = QDir(QDir::tempPath())
                               .filePath(QLatin1String(folderPrefix)
                                         + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8));
    QDir().mkpath(folder);
    const FolderGuard guard(folder);

    const QString reportPath = QDir(folder).filePath(QStringLiteral("Report.pdf"));
    const QString letterPath = QDir(folder).filePath(QStringLiteral("Letter.pdf"));
    const QByteArray reportBytes = SampleDocs::pdf(QStringLiteral("Report"), 4, SampleDocs::indigo(), true, 2);
    const QByteArray letterBytes = SampleDocs::pdf(QStringLiteral("Letter"), 3, SampleDocs::teal(), false, 1);
    writeAll(reportPath, reportBytes);
    writeAll(letterPath, letterBytes);

    const auto report = load(reportPath);
    const auto letter = report ? load(letterPath) : std::nullopt;
    if (!report || !letter) {
        checks.check(QStringLiteral("generated PDFs open"), false);
        return false;
    }
    checks.check(QStringLiteral("generated PDFs open"),
                 report->document.pageCount() == 4 && letter->document.pageCount() == 3,
                 QStringLiteral("%1 + %2 pages, %3 + %4")
                     .arg(report->document.pageCount())
                     .arg(letter->document.pageCount())
                     .arg(Platform::ByteCount::format(report->data.size()),
                          Platform::ByteCount::format(letter->data.size())));
    checks.check(QStringLiteral("generated pages carry text"),
                 pageText(report->url, 1).contains(QStringLiteral("Report \u2014 Page 2")));

    groups(checks, *report, *letter, folder);

    const auto reportAfter = readAll(reportPath);
    const auto letterAfter = readAll(letterPath);
    checks.check(QStringLiteral("original files are byte-for-byte unchanged"),
                 reportAfter && letterAfter && *reportAfter == reportBytes && *letterAfter == letterBytes);

    const int failures = checks.failures();
    std::fputs(qPrintable(failures == 0 ? QStringLiteral("\nAll checks passed.\n")
                                        : QStringLiteral("\n%1 check(s) failed.\n").arg(failures)),
               stdout);
    std::fflush(stdout);
    return failures == 0;
}

QString pageText(const QUrl& file, int index)
{
    const auto bytes = readAll(file.toLocalFile());
    if (!bytes)
        return {};
    const auto reader = Platform::PdfReader::open(*bytes);
    if (!reader.isOpen() || index < 0 || index >= reader.pageCount())
        return {};
    return reader.text(index);
}

int pageCount(const QUrl& file)
{
    const auto bytes = readAll(file.toLocalFile());
    if (!bytes)
        return -1;
    const auto reader = Platform::PdfReader::open(*bytes);
    return reader.isOpen() ? reader.pageCount() : -1;
}

} // namespace Leafrin::SelfTest
