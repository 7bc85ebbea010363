/*
 * Runs the groups of checks one after another against a single recorder and reports whether none
 * failed. The constructor only chooses a folder name; run() creates the folder, passes it to the
 * groups that take one, and removes it before looking for leftovers. The drag folder is outside
 * the run's folder, so it is listed before the first group and compared by name at the end.
 */
#include "Inkwen/SelfTest/SelfTestRun.h"

#include "Inkwen/Export/Exporter.h"
#include "Inkwen/SelfTest/ArrangeChecks.h"
#include "Inkwen/SelfTest/CropChecks.h"
#include "Inkwen/SelfTest/DocumentChecks.h"
#include "Inkwen/SelfTest/DrawChecks.h"
#include "Inkwen/SelfTest/ExportChecks.h"
#include "Inkwen/SelfTest/GeometryChecks.h"
#include "Inkwen/SelfTest/HandleChecks.h"
#include "Inkwen/SelfTest/HidingChecks.h"
#include "Inkwen/SelfTest/OpeningChecks.h"
#include "Inkwen/SelfTest/PointerChecks.h"
#include "Inkwen/SelfTest/SettingsChecks.h"
#include "Inkwen/SelfTest/StepChecks.h"
#include "Inkwen/SelfTest/StyleChecks.h"
#include "Inkwen/SelfTest/TextChecks.h"
#include "Inkwen/SelfTest/ToolChecks.h"
#include "Inkwen/SelfTest/UnsavedChecks.h"
#include "Inkwen/SelfTest/ZoomChecks.h"
#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace Inkwen::SelfTest {

SelfTestRun::SelfTestRun(CheckRecorder::Output output)
    : m_recorder(std::move(output)),
      m_folder(QDir(Platform::Paths::temporary())
                   .filePath(QStringLiteral("Inkwen-selftest-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()))
{
}

// Hidden entries are included so that a leftover dot file is noticed, and sorting lets two
// listings be compared as plain lists.
QStringList SelfTestRun::dragFolderEntries()
{
    QStringList entries = QDir(Exporter::dragFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entries.sort();
    return entries;
}

// This compares names, not contents, and must come after the run's folder has been removed or it
// fails.
bool SelfTestRun::checkNothingLeft(const QStringList& dragEntriesBefore)
{
    const bool folderGone = !QFileInfo::exists(m_folder);
    return m_recorder.check(QStringLiteral("nothing is left behind in the temporary folder"),
                            folderGone && dragFolderEntries() == dragEntriesBefore);
}

bool SelfTestRun::run()
{
    // Taken before any group runs, so entries from earlier use of the drag folder are not blamed
    // on this run.
    const QStringList dragsBefore = dragFolderEntries();
    QDir().mkpath(m_folder);
    toolChecks(m_recorder);
    documentChecks(m_recorder);
    geometryChecks(m_recorder);
    handleChecks(m_recorder);
    pointerChecks(m_recorder);
    textChecks(m_recorder);
    stepChecks(m_recorder);
    styleChecks(m_recorder);
    arrangeChecks(m_recorder);
    cropChecks(m_recorder);
    zoomChecks(m_recorder);
    drawChecks(m_recorder);
    hidingChecks(m_recorder);
    openingChecks(m_recorder, m_folder);
    exportChecks(m_recorder, m_folder);
    unsavedChecks(m_recorder, m_folder);
    settingsChecks(m_recorder);
    QDir(m_folder).removeRecursively();
    checkNothingLeft(dragsBefore);
    // The summary follows the leftover check so that its result is counted too, as it is in the
    // returned value.
    m_recorder.line(m_recorder.summary());
    return m_recorder.failed() == 0;
}

} // namespace Inkwen::SelfTest
