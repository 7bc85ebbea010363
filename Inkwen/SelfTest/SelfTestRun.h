#pragma once

#include "Inkwen/SelfTest/CheckRecorder.h"

#include <QString>

namespace Inkwen::SelfTest {

// One run of the editor's checks: the groups in order, then the check that
// nothing was left behind and the summary line. Groups that write files write
// them in the run's own folder ("Inkwen-selftest-" + a UUID in the temporary
// folder), which is removed at the end.
class SelfTestRun {
public:
    explicit SelfTestRun(CheckRecorder::Output output = {});

    bool run();
    CheckRecorder& recorder() { return m_recorder; }
    const QString& folder() const { return m_folder; }

    // The names in the drag folder now (empty when it does not exist).
    static QStringList dragFolderEntries();
    // The last step: the run folder is gone and the drag folder holds what it
    // held before the run. Public for tests of the harness.
    bool checkNothingLeft(const QStringList& dragEntriesBefore);

private:
    CheckRecorder m_recorder;
    QString m_folder;
};

} // namespace Inkwen::SelfTest
