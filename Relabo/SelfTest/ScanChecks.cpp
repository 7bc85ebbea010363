/*
 * Checks what Scanner::items gives for real files: which entries come from a dropped folder, a
 * folder with subfolders or a repeated file, and the size, dates and EXIF capture date on the
 * items. scanChecks writes a small tree of text files and scans it, then makes a photo with
 * libvips, scans that by itself and sends the result through the rename preview. The photo goes
 * into the same folder, so the checks that list the folder have to come before it is written. The
 * lists from the first scan and the photo scan are kept and read again by later checks.
 */
#include "Platform/Image/VipsRuntime.h"
#include "Relabo/Engine/RenameEngine.h"
#include "Relabo/Scan/Scanner.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"

#include <QFile>

// GLib names a struct member "signals", which Qt keeps as a keyword.
#include "Platform/Image/Vips.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Relabo::SelfTest {
namespace {

// When the file system recorded the file's birth; none where it keeps none.
// Linux records it but lets no program set it, so it is compared, not stamped.
std::optional<QDateTime> birthTime(const QString& path)
{
    struct statx st {};
    // A zero return is not enough: statx also succeeds where no birth time is kept, and then
    // leaves STATX_BTIME out of stx_mask. A link is asked about itself, not its target.
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) != 0
        || !(st.stx_mask & STATX_BTIME))
        return std::nullopt;
    // Nanoseconds are cut, not rounded, to the milliseconds QDateTime holds: 1 s and 2,999,999 ns
    // give 1002. The caller compares for equality, so the last millisecond counts.
    return QDateTime::fromMSecsSinceEpoch(st.stx_btime.tv_sec * 1000 + st.stx_btime.tv_nsec / 1000000, utc());
}

// An 8 × 8 JPEG whose EXIF says it was taken at the moment given.
void writePhoto(const QString& path, const char* taken)
{
    // A failure anywhere here returns without a photo and without a word; it shows later as a
    // failed capture date check in scanChecks.
    if (!Platform::VipsRuntime::ensureStarted())
        return;
    VipsImage* black = nullptr;
    if (vips_black(&black, 8, 8, "bands", 3, nullptr) != 0)
        return;
    VipsImage* bytes = nullptr;
    // The cast image holds its own reference to its input, so black can be released before the
    // result is tested, on success and failure alike.
    const int cast = vips_cast_uchar(black, &bytes, nullptr);
    g_object_unref(black);
    if (cast != 0)
        return;
    // vips_jpegsave builds the EXIF block from the image's metadata, so the date has to be set
    // before saving.
    vips_image_set_string(bytes, "exif-ifd2-DateTimeOriginal", taken);
    vips_jpegsave(bytes, QFile::encodeName(path).constData(), nullptr);
    g_object_unref(bytes);
}

QStringList namesOf(const QList<FileItem>& list)
{
    QStringList result;
    for (const FileItem& item : list)
        result.append(item.name);
    return result;
}

} // namespace

void scanChecks(Checks& checks, const QString& folder)
{
    // The contents double as sizes: "a" is one byte, the 1 expected by the size check below.
    write({{"b.txt", "bb"}, {"a.txt", "a"}, {".secret", "x"}, {"sub/d.txt", "d"}, {"sub/deeper/e.txt", "e"}}, folder);
    const QDateTime stamp = date(2022, 2, 2, 12, 0, 0);
    const QString a = path(folder, QStringLiteral("a.txt"));
    {
        // ReadWrite does not truncate, so the byte in a.txt survives, and the block closes the
        // file before the folder is scanned.
        QFile file(a);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    const QUrl here = QUrl::fromLocalFile(folder);

    const QList<FileItem> flat = Scanner::items({here}, false, false);
    checks.expect(QStringLiteral("scan: a dropped folder adds its files, without hidden files or subfolders"),
                  namesOf(flat), QStringList{"a.txt", "b.txt"});
    {
        // This text stays if the scan finds nothing, so the check fails instead of reading the
        // first item of an empty list.
        QString got = QStringLiteral("nothing");
        if (!flat.isEmpty()) {
            const FileItem& first = flat.first();
            const std::optional<QDateTime> born = birthTime(a);
            // With a birth time on disk the item must carry the same one; without it the item must
            // carry none.
            const bool created = born ? first.created == born : !first.created.has_value();
            got = QStringLiteral("%1|%2|%3")
                      .arg(first.size)
                      .arg(created ? "true" : "false", first.modified == stamp ? "true" : "false");
        }
        checks.expect(QStringLiteral("scan: reads size and dates from disk"), got, QStringLiteral("1|true|true"));
    }
    checks.expect(QStringLiteral("scan: can include files in subfolders"), namesOf(Scanner::items({here}, false, true)),
                  QStringList{"a.txt", "b.txt", "d.txt", "e.txt"});
    {
        QStringList rows;
        // One row is expected: the folder stands for itself, and d.txt and deeper inside it are
        // not listed.
        for (const FileItem& item : Scanner::items({QUrl::fromLocalFile(path(folder, "sub"))}, true, false))
            rows.append(QStringLiteral("%1|%2|%3")
                            .arg(item.name, item.isDirectory ? "true" : "false", item.splitsExtension ? "true" : "false"));
        checks.expect(QStringLiteral("scan: can add the folder itself instead"), rows, QStringList{"sub|true|false"});
    }
    // a.txt arrives three times, twice by its own address and once through its folder.
    checks.expect(QStringLiteral("scan: the same file given twice is listed once"),
                  namesOf(Scanner::items({QUrl::fromLocalFile(a), QUrl::fromLocalFile(a), here}, false, false)),
                  QStringList{"a.txt", "b.txt"});

    const QString photo = path(folder, QStringLiteral("IMG_0001.JPG"));
    writePhoto(photo, "2023:12:25 18:00:00");
    const QList<FileItem> photos = Scanner::items({QUrl::fromLocalFile(photo)}, false, false);
    // EXIF dates carry no zone: they are the clock time where the photo was taken.
    const QDateTime taken(QDate(2023, 12, 25), QTime(18, 0), QTimeZone::systemTimeZone());
    checks.expect(QStringLiteral("scan: reads the EXIF capture date of a photo"),
                  photos.isEmpty() ? std::optional<QDateTime>() : photos.first().captured,
                  std::optional<QDateTime>(taken));
    // An empty scan yields stamp here, which differs from the expected empty value, so it cannot
    // pass for a file without a date.
    checks.expect(QStringLiteral("scan: a text file has no capture date"),
                  flat.isEmpty() ? std::optional<QDateTime>(stamp) : flat.first().captured, std::optional<QDateTime>());

    // The numbering fields keep their defaults, which the expected 001 rests on. {date} gives
    // 2023-12-25 18.00, {n} gives 001, and the extension rule turns JPG into jpg.
    TemplateRule named;
    named.pattern = QStringLiteral("{date}_{n}");
    named.dateSource = DateSource::captured;
    named.dateFormat = QStringLiteral("yyyy-MM-dd HH.mm");
    QStringList renamed;
    for (const Proposal& proposal :
         RenameEngine::preview(photos, {Rule::make(named), Rule::make(ExtensionRule{ExtensionMode::lower, {}})},
                               RenameContext{}))
        renamed.append(proposal.newName);
    checks.expect(QStringLiteral("date: EXIF capture date ends up in the new name"), renamed,
                  QStringList{"2023-12-25 18.00_001.jpg"});
}

} // namespace Relabo::SelfTest
