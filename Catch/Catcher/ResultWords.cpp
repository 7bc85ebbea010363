#include "Catch/Catcher/ResultWords.h"

#include "Catch/Catcher/LocalPath.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace Catch {
namespace {

// How a file is named to the user by its kind: a picture, a video or a
// sound by its format ("JPG", "MP4"), so that a job for other formats ("Make
// it a JPG") is not said to refuse pictures as such.
struct Kind {
    QString one;
    QString many;
};

Kind kindOf(const QUrl& file)
{
    using ToolKit::FileJobPlace;
    if (FileJobPlace::isFolder(file))
        return {QStringLiteral("folder"), QStringLiteral("folders")};
    const QString extension = FileJobPlace::extension(file);
    if (FileJobPlace::conforms(file, QStringLiteral("com.adobe.pdf")))
        return {QStringLiteral("PDF"), QStringLiteral("PDFs")};
    if (FileJobPlace::conforms(file, QStringLiteral("public.image")) ||
        FileJobPlace::conforms(file, QStringLiteral("public.movie")) ||
        FileJobPlace::conforms(file, QStringLiteral("public.audio"))) {
        const QString format = extension == u"jpeg" ? QStringLiteral("JPG") : extension.toUpper();
        return {format, format + u's'};
    }
    if (extension == u"zip")
        return {QStringLiteral("zip"), QStringLiteral("zips")};
    if (FileJobPlace::conforms(file, QStringLiteral("public.archive")))
        return {QStringLiteral("archive"), QStringLiteral("archives")};
    return {QStringLiteral("file"), QStringLiteral("files")};
}

// "a" or "an" as the word is said: a format by the name of its first letter
// ("an MP4", "a JPG").
QString withArticle(const QString& word)
{
    const QChar first = word.at(0);
    const bool spelled = word == word.toUpper();
    const bool vowel =
        QStringLiteral("AEIOUaeiou").contains(first) || (spelled && QStringLiteral("FHLMNRSX").contains(first));
    return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + word;
}

QString quoted(const QString& title) { return QStringLiteral("“%1”").arg(title); }

// Why each part of what an undo left was left, a sentence for each reason.
QStringList reasonsLeft(const UndoLeft& left)
{
    using Why = UndoLeft::InBin::Why;
    // One reason for some of what was left, said of them: %1 is "it" or
    // "they" ("them" as the object) when they are all that was left, else
    // the one by name or how many of them.
    struct Reason {
        QList<QUrl> files;
        const char* one;
        const char* many;
        bool object = false;
    };
    const auto inBin = [&](Why why) {
        QList<QUrl> files;
        for (const UndoLeft::InBin& item : left.inBin) {
            if (item.why == why)
                files << item.file;
        }
        return files;
    };
    const Reason reasons[] = {
        {left.changed, "Another program has changed %1 since.", "Another program has changed %1 since.", true},
        {inBin(Why::changed), "Another program has changed %1 since and put another in its place.",
         "Another program has changed %1 since and put others in their places.", true},
        {inBin(Why::placeTaken), "Something else now stands where %1 was.", "Other things now stand where %1 were."},
        {inBin(Why::folderGone), "The folder %1 came from is gone.", "The folders %1 came from are gone."},
        {inBin(Why::refused), "%1 couldn't be moved back.", "%1 couldn't be moved back."},
        {inBin(Why::renamed), "%1 has been renamed there since.", "%1 have been renamed there since."},
        {inBin(Why::changedThere), "Another program has changed %1 there since.",
         "Another program has changed %1 there since.", true},
        {inBin(Why::moving), "Things kept moving there while Undo tried to take %1 out.",
         "Things kept moving there while Undo tried to take %1 out.", true},
        {left.goneFromBin, "%1 has been deleted or moved out since.", "%1 have been deleted or moved out since."},
        {left.maybeInBin, "Things kept moving there while Undo looked for %1.",
         "Things kept moving there while Undo looked for %1.", true},
    };
    const qsizetype all = left.stuck.size() + left.changed.size() + left.inBin.size() + left.goneFromBin.size()
                          + left.maybeInBin.size();
    QStringList why;
    for (const Reason& reason : reasons) {
        if (reason.files.isEmpty())
            continue;
        const bool one = reason.files.size() == 1;
        QString who;
        if (reason.files.size() == all)
            who = one ? QStringLiteral("it") : reason.object ? QStringLiteral("them") : QStringLiteral("they");
        else
            who = one ? quoted(ResultWords::shownName(reason.files.first()))
                      : QStringLiteral("%1 of them").arg(reason.files.size());
        const QString said = QString::fromUtf8(one ? reason.one : reason.many).arg(who);
        why << said.at(0).toUpper() + said.mid(1);
    }
    return why;
}

} // namespace

const QString ResultWords::jobGone = QStringLiteral("That job isn't here any more.");
const QString ResultWords::notHandedOver =
    QStringLiteral("That app didn't hand the file over. Try dragging it to the desktop first.");
const QString ResultWords::stoppedSilently = QStringLiteral("The job stopped without saying why.");

QString ResultWords::shownName(const QUrl& file)
{
    return QFileInfo(localPath(file)).fileName();
}

QString ResultWords::stillThere(const QList<QUrl>& left)
{
    if (left.size() == 1)
        return QStringLiteral("“%1” is still there").arg(shownName(left.first()));
    return QStringLiteral("%1 files are still there").arg(left.size());
}

QString ResultWords::inTheBin(const QList<UndoLeft::InBin>& inBin)
{
    if (inBin.size() != 1)
        return QStringLiteral("%1 files are in the Trash").arg(inBin.size());
    const QString name = shownName(inBin.first().file);
    const QString there = shownName(inBin.first().place);
    if (there == name)
        return QStringLiteral("“%1” is in the Trash").arg(name);
    return QStringLiteral("“%1” is in the Trash as “%2”").arg(name, there);
}

QString ResultWords::goneFromTheBin(const QList<QUrl>& gone)
{
    if (gone.size() == 1)
        return QStringLiteral("“%1” is no longer in the Trash").arg(shownName(gone.first()));
    return QStringLiteral("%1 files are no longer in the Trash").arg(gone.size());
}

QString ResultWords::maybeInTheBin(const QList<QUrl>& maybe)
{
    if (maybe.size() == 1)
        return QStringLiteral("“%1” may still be in the Trash").arg(shownName(maybe.first()));
    return QStringLiteral("%1 files may still be in the Trash").arg(maybe.size());
}

QString ResultWords::leftBehind(const UndoLeft& left)
{
    QStringList parts;
    if (!left.stuck.isEmpty())
        parts << stillThere(left.stuck + left.changed);
    else if (left.changed.size() == 1)
        parts << QStringLiteral("“%1” was left where it is").arg(shownName(left.changed.first()));
    else if (!left.changed.isEmpty())
        parts << QStringLiteral("%1 files were left where they are").arg(left.changed.size());
    if (!left.inBin.isEmpty())
        parts << inTheBin(left.inBin);
    if (!left.goneFromBin.isEmpty())
        parts << goneFromTheBin(left.goneFromBin);
    if (!left.maybeInBin.isEmpty())
        parts << maybeInTheBin(left.maybeInBin);
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(", and ") + last;
}

QString ResultWords::whyLeft(const UndoLeft& left) { return reasonsLeft(left).join(u' '); }

QString ResultWords::undoLeft(const UndoLeft& left)
{
    const QStringList reasons = reasonsLeft(left);
    if (reasons.isEmpty())
        return leftBehind(left);
    const QString why = reasons.join(u' ');
    if (!left.stuck.isEmpty() || reasons.size() > 1)
        return leftBehind(left) + QStringLiteral(". ") + why;
    // One sentence: what stays, then why.
    return leftBehind(left) + QStringLiteral(": ") + why.at(0).toLower() + why.mid(1);
}

QString ResultWords::notFor(const QString& title, const QList<QUrl>& files)
{
    return QStringLiteral("%1 can't work on %2.").arg(quoted(title), kinds(files));
}

QString ResultWords::oneAtATime(const QString& title, const QList<QUrl>& files)
{
    return QStringLiteral("%1 takes one at a time, not %2.").arg(quoted(title), kinds(files));
}

QString ResultWords::moreThanOne(const QString& title, const QUrl& file)
{
    return QStringLiteral("%1 takes more than one %2.").arg(quoted(title), kindOf(file).one);
}

QString ResultWords::kinds(const QList<QUrl>& files)
{
    QList<std::pair<Kind, int>> counted;
    for (const QUrl& file : files) {
        const Kind kind = kindOf(file);
        const auto same = std::find_if(counted.begin(), counted.end(),
                                       [&](const auto& seen) { return seen.first.one == kind.one; });
        if (same == counted.end())
            counted.append({kind, 1});
        else
            ++same->second;
    }
    QStringList parts;
    for (const auto& [kind, count] : std::as_const(counted))
        parts.append(count == 1 ? withArticle(kind.one) : QString::number(count) + u' ' + kind.many);
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace Catch
