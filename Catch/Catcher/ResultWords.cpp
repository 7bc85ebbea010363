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

QString ResultWords::leftBehind(const UndoLeft& left)
{
    QString there;
    if (!left.stuck.isEmpty())
        there = stillThere(left.stuck + left.changed);
    else if (left.changed.size() == 1)
        there = QStringLiteral("“%1” was left where it is").arg(shownName(left.changed.first()));
    else if (!left.changed.isEmpty())
        there = QStringLiteral("%1 files were left where they are").arg(left.changed.size());
    if (left.inBin.isEmpty())
        return there;
    if (there.isEmpty())
        return inTheBin(left.inBin);
    return there + QStringLiteral(", and ") + inTheBin(left.inBin);
}

QString ResultWords::whyLeft(const UndoLeft& left)
{
    QStringList why;
    // "it" and "them" where one kind is all that was left, else by name or count.
    if (!left.changed.isEmpty()) {
        if (left.stuck.isEmpty() && left.inBin.isEmpty())
            why << (left.changed.size() == 1 ? QStringLiteral("Another program has changed it since.")
                                             : QStringLiteral("Another program has changed them since."));
        else if (left.changed.size() == 1)
            why << QStringLiteral("Another program has changed “%1” since.").arg(shownName(left.changed.first()));
        else
            why << QStringLiteral("Another program has changed %1 of them since.").arg(left.changed.size());
    }
    if (!left.inBin.isEmpty()) {
        const bool one = left.inBin.size() == 1;
        const QString replaced = one ? QStringLiteral(" since and put another in its place.")
                                     : QStringLiteral(" since and put others in their places.");
        if (left.stuck.isEmpty() && left.changed.isEmpty())
            why << QStringLiteral("Another program has changed ")
                       + (one ? QStringLiteral("it") : QStringLiteral("them")) + replaced;
        else if (one)
            why << QStringLiteral("Another program has changed “%1”").arg(shownName(left.inBin.first().file)) + replaced;
        else
            why << QStringLiteral("Another program has changed %1 of them").arg(left.inBin.size()) + replaced;
    }
    return why.join(u' ');
}

QString ResultWords::undoLeft(const UndoLeft& left)
{
    const QString why = whyLeft(left);
    if (why.isEmpty())
        return leftBehind(left);
    if (!left.stuck.isEmpty() || (!left.changed.isEmpty() && !left.inBin.isEmpty()))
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
