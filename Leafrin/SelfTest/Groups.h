#pragma once

#include "Leafrin/Bench/LoadedPdf.h"

#include <QString>

#include <memory>

class QAction;
class QWidget;

namespace Leafrin {
class AppModel;
}

namespace Leafrin::SelfTest {

class Checks;

// The check groups of the workbench's self-test, in the order the runner
// calls them. Each writes only inside the folder it is given.
void mergeChecks(Checks& checks, const LoadedPdf& report, const LoadedPdf& letter, const QString& folder);
void rangeChecks(Checks& checks);
void splitChecks(Checks& checks, const LoadedPdf& report, const QString& folder);
void organiseChecks(Checks& checks, const LoadedPdf& report, const QString& folder);
void compressChecks(Checks& checks, const LoadedPdf& report, const LoadedPdf& letter, const QString& folder);
void signChecks(Checks& checks, const LoadedPdf& report, const QString& folder);
void fileChecks(Checks& checks, const LoadedPdf& report, const QString& folder);
void toolChecks(Checks& checks, const QUrl& report, const QUrl& letter, const QString& folder);
void embedChecks(Checks& checks);
// The embedding group's checks of one embedded sample interface, as made:
// what it is, what it shows, the room it fits and the size it takes.
void sampleInterfaceChecks(Checks& checks, std::unique_ptr<QWidget> made);
// Whether the folder of the sample files an embedded preview's model shows
// is still there.
bool sampleFilesLeftBehind(const AppModel& model);

// The items of the menus' submenus, submenu after submenu, in menu order.
QList<QAction*> allMenuItems(const QList<QAction*>& items);

// Pages 1, 5 and 7 of the joined report and letter are their first pages and the letter's last.
bool mergedOrderHolds(const QUrl& file);
// The organised report reads pages 4, 1 and 3.
bool organisedOrderHolds(const QUrl& file);

// The words of a page; empty when the file or the page cannot be read.
QString pageText(const QUrl& file, int index);
// Pages of the file; -1 when it does not open.
int pageCount(const QUrl& file);

} // namespace Leafrin::SelfTest
