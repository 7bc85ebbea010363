#pragma once

#include "Holdra/Shelf/ShelfItem.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QMimeData;

namespace Holdra::SelfTest {

class Checks;

// The shelf's own checks, on throw-away desks in a folder of their own in
// the temporary folder: what the shelf keeps, follows, removes, clears and
// reads back. One line per check, then the summary; at the end the run
// proves that nothing was left behind and that the user's own shelf was not
// touched. True when every check passed.
bool run();
bool run(const std::function<void(const QString& line)>& print);

// Whether two URLs name the same file once links are resolved; false when either is absent.
bool same(const std::optional<QUrl>& a, const std::optional<QUrl>& b);
// "640 × 420", or "unreadable".
QString pixelSize(const std::optional<QByteArray>& data);
QString firstThree(const QStringList& texts);
// Every path below the folder with its size and modification time to the
// nanosecond, or "(no folder)" when it does not exist; a folder that exists
// but cannot be read says so, so the comparison fails.
QStringList listing(const QString& folder);
// The names of the "Holdra-preview-" folders in a folder; none when it cannot be listed.
QStringList previewFolders(const QString& folder);

// Drop data as a drag brings it: a file with its name as text; a picture out
// of a web page with its address; a picture of words with the words.
void putFileAndName(const QUrl& file, QMimeData& on);
void putWebPicture(const QByteArray& png, QMimeData& on);
void putDocumentPicture(const QByteArray& tiff, QMimeData& on);

// The whole file, or none when it cannot be read; its text as UTF-8.
std::optional<QByteArray> readBytes(const QString& path);
std::optional<QString> readText(const QString& path);
// A picture of one colour, encoded as "public.png", "public.tiff" or
// "public.jpeg"; empty when it cannot be drawn or encoded.
QByteArray drawnPicture(int width, int height, const QColor& colour, const QString& type);
// The items' ids in upper-case text, in order.
QStringList idsOf(const QList<ShelfItem>& items);

// The groups, in the order the runner calls them.
void basics(Checks& checks, const QString& folder);
void duplicates(Checks& checks, const QString& folder);
void texts(Checks& checks, const QString& folder);
void images(Checks& checks, const QString& folder);
void links(Checks& checks, const QString& folder);
void mixed(Checks& checks, const QString& folder);
void bookmarks(Checks& checks, const QString& folder);
void removal(Checks& checks, const QString& folder);
void clear(Checks& checks, const QString& folder);
void reopen(Checks& checks, const QString& folder);
void dragOut(Checks& checks, const QString& folder);
void damaged(Checks& checks, const QString& folder);
void tidy(Checks& checks, const QString& folder);
void pictures(Checks& checks, const QString& folder);
void drops(Checks& checks);
void carried(Checks& checks, const QString& folder);
void screens(Checks& checks);
void watch(Checks& checks);
void select(Checks& checks);
void keys(Checks& checks);
void settings(Checks& checks);
void tool(Checks& checks);
void embed(Checks& checks);

} // namespace Holdra::SelfTest
