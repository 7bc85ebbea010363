/*
 * Checks how files are named, protected, dropped and opened. The naming and opening checks work in
 * the given folder, which must already hold the report as Report.pdf. The drop checks compare the
 * action chosen for made-up paths with the expected one. For passwords, a locked copy of the
 * report is written and opened through a callback that stands in for the user, and the unlocked
 * result goes on to the compressor.
 */
#include "Leafrin/Bench/Incoming.h"
#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Model/FileQuestions.h"
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "Leafrin/SelfTest/SampleDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Leafrin::SelfTest {
namespace {

using Action = Incoming::Action;

// Nothing is created under /drops/ here, so the expected actions rest on the file names alone.
QUrl url(const QString& name) { return QUrl::fromLocalFile(QStringLiteral("/drops/") + name); }

QList<QUrl> urls(const QStringList& names)
{
    QList<QUrl> result;
    for (const QString& name : names)
        result.append(url(name));
    return result;
}

// Builds a password callback that ignores its arguments and gives the same answer each time. The
// answer is captured by copy, so the callback may outlive the argument; nullopt means that no
// password is given.
AppModel::PasswordSource always(const std::optional<QString>& answer)
{
    return [answer](const QString&, bool) { return answer; };
}

// True only when opening gave a message instead of a document and the message ends as expected.
// The beginning is left out of the comparison.
bool says(const std::variant<LoadedPdf, QString>& opened, const QString& ending)
{
    const auto* problem = std::get_if<QString>(&opened);
    return problem && problem->endsWith(ending);
}

} // namespace

void fileChecks(Checks& checks, const LoadedPdf& report, const QString& folder)
{
    const QUrl here = QUrl::fromLocalFile(folder);
    auto nameOf = [](const QUrl& file) { return QFileInfo(file.toLocalFile()).fileName(); };
    // Report.pdf is taken, so the next free name is "Report 2.pdf"; Fresh.pdf is not, so it comes
    // back unchanged.
    checks.check(QStringLiteral("files: a free name is found next to a taken one"),
                 nameOf(freeURL(here, QStringLiteral("Report.pdf"))) == QStringLiteral("Report 2.pdf")
                     && nameOf(freeURL(here, QStringLiteral("Fresh.pdf"))) == QStringLiteral("Fresh.pdf"));
    const QList<QUrl> originals{report.url};
    checks.check(QStringLiteral("files: saving over a source file is refused"),
                 FileQuestions::isOriginal(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Report.pdf"))), originals)
                     && !FileQuestions::isOriginal(
                         QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Report - merged.pdf"))), originals));

    checks.check(QStringLiteral("drops: one PDF opens in the current tool"),
                 Incoming::action({url(QStringLiteral("a.pdf"))}, Tool::split) == Action::open(url(QStringLiteral("a.pdf"))));
    // The upper-case ending of b.PDF must count as a PDF. A single image goes to Merge even while
    // Compress is the current tool, and d.txt is dropped from a mixed list while a.pdf is kept.
    checks.check(QStringLiteral("drops: several files, or an image, go to Merge"),
                 Incoming::action(urls({QStringLiteral("a.pdf"), QStringLiteral("b.PDF")}), Tool::sign)
                         == Action::addToMerge(urls({QStringLiteral("a.pdf"), QStringLiteral("b.PDF")}))
                     && Incoming::action(urls({QStringLiteral("c.jpg")}), Tool::compress)
                            == Action::addToMerge(urls({QStringLiteral("c.jpg")}))
                     && Incoming::action(urls({QStringLiteral("a.pdf"), QStringLiteral("d.txt")}), Tool::merge)
                            == Action::addToMerge(urls({QStringLiteral("a.pdf")})));
    checks.check(QStringLiteral("drops: other files are ignored"),
                 Incoming::action(urls({QStringLiteral("d.txt")}), Tool::merge) == Action::nothing());

    // A pass phrase of two words, an owner password and a wrong guess, for this check only.
    const QString passPhrase = QStringLiteral("amber river");
    const QString owner = QStringLiteral("cedar");
    const QString guess = QStringLiteral("wrong guess");
    const QString lockedPath = QDir(folder).filePath(QStringLiteral("Locked.pdf"));
    if (QFile out(lockedPath); out.open(QIODevice::WriteOnly))
        out.write(SampleDocuments::locked(report.data, passPhrase, owner));
    const QUrl locked = QUrl::fromLocalFile(lockedPath);
    // The callback never runs out of answers, so this call returns only because openPdf itself
    // stops asking.
    checks.check(QStringLiteral("locked: wrong passwords are refused after three tries"),
                 says(AppModel::openPdf(locked, always(guess)), QStringLiteral(" is locked and was not opened.")));
    const auto opened = AppModel::openPdf(locked, always(passPhrase));
    // Points into opened, which must stay alive as long as loaded is used; null when opening gave
    // a message.
    const auto* loaded = std::get_if<LoadedPdf>(&opened);
    checks.check(QStringLiteral("locked: the right password opens it"),
                 loaded && loaded->document.pageCount() == 4 && loaded->password == passPhrase);
    if (loaded) {
        // The data is still locked, so the password that opened it is passed along to the
        // compressor.
        const auto outcome = compress(loaded->data, loaded->password, CompressPreset::screen);
        checks.check(QStringLiteral("locked: an unlocked PDF can be compressed"),
                     outcome && loaded->data.size() >= outcome->data.size());
    }
    // No file named nope.pdf is written by these checks, and the callback offers no password.
    checks.check(QStringLiteral("files: a missing file is reported, not crashed on"),
                 says(AppModel::openPdf(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("nope.pdf"))),
                                        always(std::nullopt)),
                      QStringLiteral(" could not be read as a PDF.")));
}

} // namespace Leafrin::SelfTest
