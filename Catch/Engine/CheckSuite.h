#pragma once

#include "Catch/Engine/CheckTally.h"

#include <QString>
#include <QTextStream>

#include <cstdio>

namespace Catch {

// What every one of the catcher's self-check suites does around its checks:
// it counts and prints each one under its area's name, runs its groups in
// order and closes with the count line. A suite gives its groups.
class CheckSuite {
public:
    CheckSuite(QString area, QTextStream& out);
    virtual ~CheckSuite() = default;

    // Counts and prints one check line.
    void check(const QString& name, bool passed, const QString& detail = {});

    // The groups in order, then the count line; true when nothing failed.
    bool runAll();

    CheckTally& tally() { return m_tally; }

    // Runs every check of a suite on the stream (or standard output),
    // prints the count line and returns true when nothing failed.
    template <typename Suite>
    static bool run(QTextStream& out)
    {
        Suite suite(out);
        return suite.runAll();
    }
    template <typename Suite>
    static bool run()
    {
        QTextStream out(stdout);
        return run<Suite>(out);
    }

protected:
    virtual void groups() = 0;

private:
    CheckTally m_tally;
};

} // namespace Catch
