/*
 * Builds drop data in memory and compares what the shelf reads from it with the expected list of
 * incoming things. For many of the drops it also checks how the drag is classified while it is
 * still under way, and whether the shelf takes its types at all. The cases in which data arrives
 * in several forms at once settle which form wins. A last group tests the operation answered to
 * the source and what counts as a web address. No case depends on another, as each has its own
 * data.
 */
#include "Holdra/Panel/DragMonitor.h"
#include "Holdra/Panel/DropRule.h"
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Shelf/Incoming.h"

#include <QMimeData>

namespace Holdra::SelfTest {
namespace {

// Failure text for a whole drop. Texts and addresses are quoted so that blanks and line breaks
// show; a picture is given by its size, so two pictures of equal size look alike here even when
// the check tells them apart.
QString droppedText(const QList<Incoming>& drop)
{
    QStringList parts;
    for (const Incoming& each : drop) {
        switch (each.kind) {
        case Incoming::Kind::file:
            parts << QStringLiteral("file(") + ToolKit::ValueText::quoted(each.url.toString()) + u')';
            break;
        case Incoming::Kind::text:
            parts << QStringLiteral("text(") + ToolKit::ValueText::quoted(each.text) + u')';
            break;
        case Incoming::Kind::image:
            parts << QStringLiteral("image(") + QString::number(each.image.size()) + QStringLiteral(" bytes)");
            break;
        case Incoming::Kind::link:
            parts << QStringLiteral("link(") + ToolKit::ValueText::quoted(each.url.toString()) + u')';
            break;
        }
    }
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString contentText(DragWatcher::Content content)
{
    switch (content) {
    case DragWatcher::Content::files:
        return QStringLiteral("files");
    case DragWatcher::Content::other:
        return QStringLiteral("other");
    case DragWatcher::Content::nothing:
        return QStringLiteral("nothing");
    }
    // Reached only by a value outside the enumerators, since each of the three returns above.
    return QStringLiteral("?");
}

bool takenByShelf(const QStringList& types)
{
    const QStringList& accepted = Incoming::droppableTypes();
    // One acceptable type is enough: a source may offer many others beside it.
    return std::any_of(types.begin(), types.end(), [&](const QString& type) { return accepted.contains(type); });
}

void expectDrop(Checks& checks, const QString& name, const QMimeData& data, const QList<Incoming>& wanted)
{
    const QList<Incoming> got = Incoming::read(data);
    // The lists must match in length, order and content, so reading one thing as two fails even if
    // the right one is among them.
    checks.check(name, got == wanted, [&] { return Checks::gotWanted(droppedText(got), droppedText(wanted)); });
}

void expectContent(Checks& checks, const QString& name, DragWatcher::Content got, DragWatcher::Content wanted)
{
    checks.check(name, got == wanted, [&] { return Checks::gotWanted(contentText(got), contentText(wanted)); });
}

// The shelf's answer to what a source allows, and which text is a web address.
void operationsAndAddresses(Checks& checks)
{
    using Op = DragOperations;
    // From row to row the operation that was answered before is no longer on offer, which forces
    // the next choice. Copy, link, generic and move together give copy; move on its own gives 0, a
    // refusal.
    const struct {
        const char* name;
        unsigned mask;
        unsigned wanted;
    } answers[] = {
        {"drop: the shelf says 'copy' when the source allows it", Op::copy | Op::link | Op::generic | Op::move, Op::copy},
        {"drop: otherwise 'generic'", Op::generic | Op::move, Op::generic},
        {"drop: otherwise 'link'", Op::link | Op::move, Op::link},
        {"drop: never 'move', which would make an editor delete its text", Op::move, 0},
    };
    for (const auto& each : answers) {
        const DragOperations got = DropRule::answer({each.mask});
        const DragOperations wanted{each.wanted};
        checks.check(QString::fromUtf8(each.name), got == wanted,
                     [&] { return Checks::gotWanted(got.described(), wanted.described()); });
    }
    // An empty mask has to give an empty answer, not a fallback to copy.
    checks.check(QStringLiteral("drop: a source that allows nothing is refused"), DropRule::answer({}).isEmpty());

    const std::pair<QString, bool> samples[] = {
        {QStringLiteral("http://example.com"), true},       {QStringLiteral("https://example.com/x y"), false},
        {QStringLiteral("ftp://example.com"), false},       {QStringLiteral("example.com"), false},
        {QStringLiteral("https://"), false},                {QString(), false},
    };
    bool answered = true;
    for (const auto& [text, address] : samples) {
        // The first sample answered wrongly settles the result, since all six share one check
        // line.
        if (Incoming::webAddress(text).has_value() != address) {
            answered = false;
            break;
        }
    }
    checks.check(QStringLiteral("web address: http and https only, with a site"), answered);
}

} // namespace

// Offers the same thing in two forms, as a URL and as plain text holding its name.
void putFileAndName(const QUrl& file, QMimeData& on)
{
    on.setUrls({file});
    on.setText(QStringLiteral("One.txt"));
}

// The text that comes with this picture is only a web address, so the picture must win.
void putWebPicture(const QByteArray& png, QMimeData& on)
{
    on.setData(QStringLiteral("image/png"), png);
    on.setText(QStringLiteral("https://example.com/cat.png"));
}

// The counterpart of the web picture: here the text is real words, so they must win over the
// picture. Together the two show that the kind of text decides, not the mere presence of an image.
void putDocumentPicture(const QByteArray& tiff, QMimeData& on)
{
    on.setData(QStringLiteral("image/tiff"), tiff);
    on.setText(QStringLiteral("Words from a document"));
}

// How whatever is dragged onto the shelf is read, which drags count as drags
// of files and which the shelf takes at all; then the operation it answers
// and the web-address rule. Every case is drop data of its own; no file is made.
void drops(Checks& checks)
{
    const QColor blue = QColor::fromRgbF(0.4f, 0.5f, 0.8f, 1.0f);
    // The same drawing in two encodings. The bytes themselves are compared later, so the data must
    // come through a drop unconverted.
    const QByteArray png = drawnPicture(10, 10, blue, QStringLiteral("public.png"));
    const QByteArray tiff = drawnPicture(10, 10, blue, QStringLiteral("public.tiff"));
    const QUrl one = QUrl::fromLocalFile(QStringLiteral("/tmp/holdra-selftest/One.txt"));
    const QUrl two = QUrl::fromLocalFile(QStringLiteral("/tmp/holdra-selftest/Two folder"));

    {
        QMimeData files;
        files.setUrls({one, two});
        // Something read as another kind leaves "not a file" in its place, so the failure shows at
        // which position it went wrong.
        QStringList paths;
        for (const Incoming& each : Incoming::read(files))
            paths << (each.kind == Incoming::Kind::file ? each.url.toLocalFile() : QStringLiteral("not a file"));
        checks.expect(QStringLiteral("drop: files are read as files, in order"), paths,
                      QStringList{one.toLocalFile(), two.toLocalFile()});
        expectContent(checks, QStringLiteral("drop: a drag of files is recognised from what it carries"),
                      DragMonitor::content(files), DragWatcher::Content::files);
        checks.check(QStringLiteral("drop: and is something the shelf takes"), takenByShelf(files.formats()));
    }
    {
        QMimeData named;
        putFileAndName(one, named);
        // Reading and fileURLs() must agree on a single file; the name must not turn up as a
        // second, textual item.
        const QList<Incoming> read = Incoming::read(named);
        const QList<QUrl> urls = Incoming::fileURLs(named);
        checks.check(QStringLiteral("drop: a file that also carries its name is one file, not a file and some text"),
                     read.size() == 1 && urls.size() == 1 && urls.first().toLocalFile() == one.toLocalFile(),
                     [&] { return droppedText(read); });
    }
    {
        QMimeData text;
        text.setText(QStringLiteral("Some words to keep"));
        expectDrop(checks, QStringLiteral("drop: text is read as text"), text,
                   {Incoming::words(QStringLiteral("Some words to keep"))});
        // Being classified as "other" and being taken are separate questions: text isn't a drag of
        // files, yet the shelf accepts it, as the next check shows.
        expectContent(checks, QStringLiteral("drop: a drag of text is not a drag of files"), DragMonitor::content(text),
                      DragWatcher::Content::other);
        checks.check(QStringLiteral("drop: but the shelf takes it if it is brought over"), takenByShelf(text.formats()));
    }
    {
        QMimeData address;
        // The spaces in front and the line break behind must be trimmed before the text is judged,
        // and the link must hold the bare address.
        address.setText(QStringLiteral("  https://example.com/page?x=1\n"));
        expectDrop(checks, QStringLiteral("drop: text that is nothing but a web address is a link"), address,
                   {Incoming::link(QUrl(QStringLiteral("https://example.com/page?x=1")))});
    }
    {
        QMimeData sentence;
        // An address inside other words doesn't make a link: the whole text has to be one.
        const QString words = QStringLiteral("see https://example.com for more");
        sentence.setText(words);
        expectDrop(checks, QStringLiteral("drop: a sentence with an address in it is text"), sentence,
                   {Incoming::words(words)});
    }
    {
        QMimeData browser;
        const QUrl page(QStringLiteral("https://example.org/a/b"));
        // A web address travels in the same URL list that files use, so the scheme has to be
        // looked at; the list's presence alone says nothing about files.
        browser.setUrls({page});
        expectDrop(checks, QStringLiteral("drop: a link dragged out of a browser is a link"), browser,
                   {Incoming::link(page)});
        expectContent(checks, QStringLiteral("drop: a drag of a link is not a drag of files"),
                      DragMonitor::content(browser), DragWatcher::Content::other);
    }
    {
        QMimeData picture;
        picture.setData(QStringLiteral("image/png"), png);
        expectDrop(checks, QStringLiteral("drop: a picture with no file behind it is read as its data"), picture,
                   {Incoming::picture(png)});
    }
    {
        QMimeData picture;
        picture.setData(QStringLiteral("image/tiff"), tiff);
        expectDrop(checks, QStringLiteral("drop: TIFF data is a picture too"), picture, {Incoming::picture(tiff)});
    }
    {
        QMimeData web;
        putWebPicture(png, web);
        expectDrop(checks, QStringLiteral("drop: a picture out of a web page, which comes with its address, is the picture"),
                   web, {Incoming::picture(png)});
    }
    {
        QMimeData document;
        putDocumentPicture(tiff, document);
        expectDrop(checks, QStringLiteral("drop: words that come with a picture of themselves are the words"), document,
                   {Incoming::words(QStringLiteral("Words from a document"))});
    }
    {
        QMimeData blank;
        // Spaces and a line break are all there is, and the result must be an empty list, not an
        // item with blank text.
        blank.setText(QStringLiteral("   \n "));
        expectDrop(checks, QStringLiteral("drop: blank text is nothing"), blank, {});
    }
    {
        const QMimeData empty;
        expectDrop(checks, QStringLiteral("drop: an empty drag is nothing"), empty, {});
        expectContent(checks, QStringLiteral("drop: and is recognised as nothing"), DragMonitor::content(empty),
                      DragWatcher::Content::nothing);
    }

    const QStringList& promises = Incoming::promiseTypes();
    // first() needs a list that isn't empty, hence the optional. The TIFF type beside the promise
    // must not pull the answer down to a picture's "other".
    const std::optional<DragWatcher::Content> promised =
        promises.isEmpty() ? std::nullopt
                           : std::optional(DragMonitor::content(QStringList{promises.first(), QStringLiteral("image/tiff")}));
    // An empty optional compares unequal to files, so having no promise types at all makes this
    // fail.
    checks.check(QStringLiteral("drop: a promised file (out of a photo library, a mail program, a browser) counts as a drag of files"),
                 promised == DragWatcher::Content::files, [&] {
                     return Checks::gotWanted(promised ? QStringLiteral("Optional(") + contentText(*promised) + u')'
                                                       : QStringLiteral("nil"),
                                              QStringLiteral("Optional(files)"));
                 });
    // all_of is true for an empty list, so the list is first required to hold something.
    checks.check(QStringLiteral("drop: every kind of promise is asked for"),
                 !promises.isEmpty() && std::all_of(promises.begin(), promises.end(), [](const QString& type) {
                     return Incoming::droppableTypes().contains(type);
                 }));
    const QString colour = QStringLiteral("application/x-color");
    // The classification may be "other" or "nothing"; it just mustn't be files. What keeps a
    // colour off the shelf is that its type isn't among the droppable ones.
    checks.check(QStringLiteral("drop: a colour is not for the shelf"),
                 !Incoming::droppableTypes().contains(colour) &&
                     DragMonitor::content(QStringList{colour}) != DragWatcher::Content::files);

    operationsAndAddresses(checks);
}

} // namespace Holdra::SelfTest
