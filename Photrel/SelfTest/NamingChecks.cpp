/*
 * Runs conversions and a folder scan on real files, then judges them by output names, folder
 * listings and fingerprints. The small helpers turn a failed file step into an exception, while
 * checks that expect or tolerate a failed conversion call convert directly and look at the
 * returned error. The naming checks build on each other: they reuse one settings object, and later
 * ones count on files that earlier ones made or removed. Work that replaces or breaks files is
 * done on copies or made-up files in the scratch folder, so the originals can be compared with
 * their first fingerprints.
 */
#include "Photrel/Batch/BatchModel.h"
#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/ConvertPair.h"
#include "Photrel/SelfTest/ResultNames.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

namespace Photrel::SelfTest {
namespace {

// mkpath creates missing parents and also succeeds when the folder is already there, so
// "sub/deeper" takes one call and two checks can both ask for "junk".
QString makeFolder(const QString& scratch, const QString& name)
{
    const QString path = QDir(scratch).filePath(name);
    if (!QDir().mkpath(path))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make the folder ") + path);
    return path;
}

// QFile::copy never overwrites, so a file already at the target ends the run too.
void copyOrThrow(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't copy ") + from + QStringLiteral(" to ") + to);
}

void writeOrThrow(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The flush brings out a write error that buffering would otherwise hide until the file
    // closes. Empty bytes pass, as 0 written equals a size of 0, and leave an empty file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw ToolKit::FileJobError(QStringLiteral("Couldn't write ") + path);
}

// Every entry of the folder, hidden ones too, sorted by name.
QStringList sortedEntries(const QString& folder)
{
    const QDir dir(folder);
    // entryList gives an empty list for a missing folder, which would look the same as an empty
    // one.
    if (!dir.exists())
        throw ToolKit::FileJobError(QStringLiteral("Couldn't list ") + folder);
    QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The sort is case-sensitive, so "Converted" comes before "photo.jpg"; lists compared with
    // this one must be in the same order.
    entries.sort();
    return entries;
}

ConversionResult namingConvert(const QUrl& source, const ConvertSettings& settings,
                               const std::optional<QUrl>& lastOutput = std::nullopt, const TrashAction& trash = {})
{
    // The reserver lives for one call, so a later call can't learn of taken names from it and has
    // to find them on disk.
    NameReserver reserver;
    auto outcome = convert(source, settings, reserver, lastOutput, trash);
    if (!outcome)
        throw ToolKit::FileJobError(outcome.error().message());
    return std::move(outcome).value();
}

// The hash of a file, or none when it cannot be read.
std::optional<QString> hashOf(const QString& path)
{
    // An empty result equals no hash, so a file missing from the test's bin fails its check
    // instead of ending the run.
    try {
        return fingerprint(QUrl::fromLocalFile(path)).hash;
    } catch (const ToolKit::FileJobError&) {
        return std::nullopt;
    }
}

} // namespace

void runNamingChecks(const QString& scratch, const Originals& originals, CheckLog& log)
{
    const QUrl photo = originals.url(QStringLiteral("photo.jpg"));

    // Naming.
    ConvertSettings n;
    n.destination = Destination::subfolder;
    const ConversionResult r1 = namingConvert(photo, n);
    const QString expected = QDir(originals.folder).filePath(QStringLiteral("Converted/photo.jpg"));
    log.check(QStringLiteral("default: saved in a “Converted” folder beside the original"),
              r1.outputURL.toLocalFile() == expected, r1.outputURL.toLocalFile());
    // Baseline for the next two checks: the second conversion must leave this file as it is, the
    // third must change it.
    const Fingerprint f1 = fingerprint(r1.outputURL);

    // A quality set only from here on helps the fingerprints tell a rewritten photo.jpg from the
    // first one.
    n.quality = 0.3;
    const ConversionResult r2 = namingConvert(photo, n);
    log.check(QStringLiteral("a file already in the output folder is not overwritten: second one is photo-2.jpg"),
              fingerprint(r1.outputURL) == f1 && r2.outputURL.fileName() == u"photo-2.jpg", r2.outputURL.fileName());

    // Naming the first output as the last one allows it to be overwritten. The path must stay the
    // same and the fingerprint must change, which shows that the file was really written again.
    const ConversionResult r3 = namingConvert(photo, n, r1.outputURL);
    log.check(QStringLiteral("re-running a batch replaces its own earlier output instead of adding copies"),
              r3.outputURL.toLocalFile() == r1.outputURL.toLocalFile() && fingerprint(r1.outputURL) != f1);

    n.destination = Destination::folder;
    n.outputFolder = QUrl::fromLocalFile(originals.folder + u'/');
    // The original itself is passed as the earlier output, the one case where replacing that
    // output would destroy the source. The result must still get a new name, photo-2.jpg.
    const ConversionResult r4 = namingConvert(photo, n, photo);
    log.check(QStringLiteral("saving into the originals' own folder doesn't touch the original"),
              r4.outputURL.fileName() == u"photo-2.jpg", r4.outputURL.fileName());
    // Left in place, this file would show up in the listing of the originals' folder below and
    // fail that check.
    if (!QFile::remove(r4.outputURL.toLocalFile()))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't remove ") + r4.outputURL.toLocalFile());

    {
        const QString twin = makeFolder(scratch, QStringLiteral("twin"));
        // The copy differs from photo.jpg only in case, so on a case-insensitive disk both would
        // claim the same output file.
        copyOrThrow(photo.toLocalFile(), QDir(twin).filePath(QStringLiteral("PHOTO.jpg")));
        n.outputFolder = QUrl::fromLocalFile(QDir(scratch).filePath(QStringLiteral("out-twin")) + u'/');
        ConvertPair pair;
        pair.picture = photo;
        pair.twinFolder = twin;
        pair.settings = n;
        // The two slots run at the same time, one on a second thread. The join has to come before
        // pair.filled is read, and pair must outlive the thread, which holds a reference to it.
        std::thread other([&pair] { pair.convertSlot(1); });
        pair.convertSlot(0);
        other.join();
        const QStringList lowered = ResultNames::lowercasedNames(pair.filled);
        // Empty slots are dropped from the lowered list, so the size test also guards the two
        // index reads. Names such as photo.jpg and PHOTO.jpg count as equal here and fail.
        log.check(QStringLiteral("same-named images from two folders both survive in one output folder"),
                  lowered.size() == 2 && lowered[0] != lowered[1] && ResultNames::allExist(pair.filled),
                  ResultNames::names(pair.filled).join(QStringLiteral(", ")));
    }

    // Originals.
    {
        bool same = true;
        for (const auto& [url, print] : originals.prints) {
            try {
                // Once one original differs, the rest are not read again. One that can't be read
                // counts as changed rather than ending the run.
                same = same && fingerprint(url) == print;
            } catch (const ToolKit::FileJobError&) {
                same = false;
            }
        }
        log.check(QStringLiteral("originals are byte-for-byte untouched, modification dates included"), same);
        const QStringList entries = sortedEntries(originals.folder);
        // Equal lists rule out lost originals as well as stray files. "Converted" is expected
        // because the first conversion above made it.
        QStringList wanted = ResultNames::pictureNames(originals.list);
        wanted.append(QStringLiteral("Converted"));
        wanted.sort();
        log.check(QStringLiteral("nothing added beside the originals except the “Converted” folder"), entries == wanted,
                  entries.join(QStringLiteral(", ")));
    }

    // Replace, through a Trash folder of the test's own: never the user's.
    {
        const QString replace = makeFolder(scratch, QStringLiteral("replace"));
        const QString bin = makeFolder(scratch, QStringLiteral("test-trash"));
        const QString cutoutCopy = QDir(replace).filePath(QStringLiteral("cutout.png"));
        const QString photoCopy = QDir(replace).filePath(QStringLiteral("photo.jpg"));
        copyOrThrow(originals.url(QStringLiteral("cutout.png")).toLocalFile(), cutoutCopy);
        copyOrThrow(photo.toLocalFile(), photoCopy);
        ConvertSettings rp;
        rp.destination = Destination::replace;
        rp.quality = 0.5;
        // Stands in for the Trash: it returns the file's new path, or nothing when the move fails.
        const TrashAction intoBin = [bin](const QUrl& file) { return ResultNames::moveInto(file, bin); };

        const ConversionResult x = namingConvert(QUrl::fromLocalFile(cutoutCopy), rp, std::nullopt, intoBin);
        // The bin must hold the old bytes under the old name. Only hashes are compared, because
        // the file there started as a copy of the original.
        log.check(QStringLiteral("replace, new format: cutout.png is gone, cutout.jpg is in its place, original is in the Trash"),
                  !QFileInfo::exists(cutoutCopy)
                      && x.outputURL.toLocalFile() == QDir(replace).filePath(QStringLiteral("cutout.jpg"))
                      && hashOf(QDir(bin).filePath(QStringLiteral("cutout.png")))
                             == originals.print(QStringLiteral("cutout.png")).hash);

        const ConversionResult y = namingConvert(QUrl::fromLocalFile(photoCopy), rp, std::nullopt, intoBin);
        const qint64 onDisk = fileSize(y.outputURL);
        // Source and output share one path here, so its existence proves nothing. The smaller size
        // and the old hash in the bin tell the new file from the old.
        log.check(QStringLiteral("replace, same format: photo.jpg is the new smaller file, original is in the Trash"),
                  y.outputURL.toLocalFile() == photoCopy && onDisk == y.bytes
                      && onDisk < originals.print(QStringLiteral("photo.jpg")).bytes
                      && hashOf(QDir(bin).filePath(QStringLiteral("photo.jpg")))
                             == originals.print(QStringLiteral("photo.jpg")).hash);

        const QString stubborn = QDir(replace).filePath(QStringLiteral("stubborn.png"));
        copyOrThrow(originals.url(QStringLiteral("cutout.png")).toLocalFile(), stubborn);
        const TrashAction refuses = [](const QUrl&) -> std::optional<QString> { return std::nullopt; };
        // Called directly, since an error is the wanted outcome and namingConvert would throw on
        // it.
        NameReserver reserver;
        const auto refused = convert(QUrl::fromLocalFile(stubborn), rp, reserver, std::nullopt, refuses);
        const QStringList left = sortedEntries(replace);
        // The two .jpg files come from the replacements above; a leftover stubborn.jpg or
        // temporary file would make the list differ.
        log.check(QStringLiteral("replace, Trash unavailable: reported as an error, original left alone, no stray files"),
                  !refused && fingerprint(QUrl::fromLocalFile(stubborn)).hash == originals.print(QStringLiteral("cutout.png")).hash
                      && left == QStringList{QStringLiteral("cutout.jpg"), QStringLiteral("photo.jpg"), QStringLiteral("stubborn.png")},
                  left.join(QStringLiteral(", ")));
    }

    // Broken input.
    {
        const QString junk = makeFolder(scratch, QStringLiteral("junk"));
        writeOrThrow(QDir(junk).filePath(QStringLiteral("not-really.jpg")), QByteArray("This is text wearing a .jpg name."));
        writeOrThrow(QDir(junk).filePath(QStringLiteral("empty.png")), QByteArray());
        QStringList errors;
        int threw = 0;
        for (const QString& name : {QStringLiteral("not-really.jpg"), QStringLiteral("empty.png")}) {
            NameReserver reserver;
            const auto outcome = convert(QUrl::fromLocalFile(QDir(junk).filePath(name)), ConvertSettings(), reserver);
            // Only returned errors are counted, so both files must give one. With none,
            // errors.value(0) yields an empty text rather than an invalid read.
            if (!outcome) {
                ++threw;
                errors.append(outcome.error().message());
            }
        }
        log.check(QStringLiteral("a broken or empty file gives a plain error, not a crash, and no output"),
                  threw == 2 && !QFileInfo::exists(QDir(junk).filePath(QStringLiteral("Converted"))), errors.value(0));
    }
}

void runWebpInputCheck(const QString& scratch, CheckLog& log)
{
    const QString junk = makeFolder(scratch, QStringLiteral("junk"));
    const QString tiny = QDir(junk).filePath(QStringLiteral("tiny.webp"));
    writeOrThrow(tiny, QByteArray::fromBase64("UklGRiIAAABXRUJQVlA4IBYAAAAwAQCdASoBAAEADsD+JaQAA3AAAAAA"));
    ConvertSettings settings;
    settings.format = OutputFormat::png;
    settings.destination = Destination::folder;
    settings.outputFolder = QUrl::fromLocalFile(QDir(scratch).filePath(QStringLiteral("out-webp")) + u'/');
    const QString name = QStringLiteral("WebP input is read and converted");
    NameReserver reserver;
    const auto outcome = convert(QUrl::fromLocalFile(tiny), settings, reserver);
    // From here on a failure is logged under the check's own name instead of thrown, so the run
    // goes on and one result is logged whichever path is taken.
    if (!outcome) {
        log.check(name, false, outcome.error().message());
        return;
    }
    try {
        const Inspection seen = inspect(outcome->outputURL);
        log.check(name, seen.decoded && seen.width == 1 && seen.height == 1);
    } catch (const ToolKit::FileJobError& error) {
        log.check(name, false, error.message());
    }
}

// Builds a tree with one wanted image at each of three depths, plus a hidden image, an image under
// "Converted" and a text file that must not be listed.
void runScanChecks(const QString& scratch, const Originals& originals, CheckLog& log)
{
    const QString tree = makeFolder(scratch, QStringLiteral("tree"));
    makeFolder(tree, QStringLiteral("sub/deeper"));
    makeFolder(tree, QStringLiteral("Converted"));
    const QString photo = originals.url(QStringLiteral("photo.jpg")).toLocalFile();
    copyOrThrow(photo, QDir(tree).filePath(QStringLiteral("a.jpg")));
    copyOrThrow(originals.url(QStringLiteral("cutout.png")).toLocalFile(), QDir(tree).filePath(QStringLiteral("sub/b.png")));
    copyOrThrow(originals.url(QStringLiteral("scan.tiff")).toLocalFile(),
                QDir(tree).filePath(QStringLiteral("sub/deeper/c.tiff")));
    copyOrThrow(photo, QDir(tree).filePath(QStringLiteral(".hidden.jpg")));
    copyOrThrow(photo, QDir(tree).filePath(QStringLiteral("Converted/already.jpg")));
    writeOrThrow(QDir(tree).filePath(QStringLiteral("notes.txt")), QByteArray("notes"));

    // notes.txt is passed on its own as well as lying inside the tree, yet the expected count of
    // left-out files is 1. The names are compared unsorted, so the order found matters too.
    const BatchModel::Found found = BatchModel::findImages(
        {QUrl::fromLocalFile(tree), QUrl::fromLocalFile(QDir(tree).filePath(QStringLiteral("notes.txt")))});
    const QStringList names = ResultNames::itemNames(found.items);
    log.check(QStringLiteral("a dropped folder gives its images at every depth; hidden files, text files and “Converted” are "
                             "left out"),
              names == QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("c.tiff")}
                  && found.leftOut == 1,
              ToolKit::ValueText::of(names) + QStringLiteral(", skipped ") + QString::number(found.leftOut));

    const auto b = std::find_if(found.items.begin(), found.items.end(),
                                [](const FileItem& item) { return item.url.fileName() == u"b.png"; });
    // The end test comes first so that a missing b.png fails without being dereferenced. b.png is
    // a copy of cutout.png, hence the same byte count.
    log.check(QStringLiteral("list rows know each image's size and dimensions"),
              b != found.items.end() && b->width == 600 && b->height == 900 && b->formatName == u"PNG"
                  && b->bytes == originals.print(QStringLiteral("cutout.png")).bytes);
}

} // namespace Photrel::SelfTest
