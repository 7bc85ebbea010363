#pragma once

#include "Photrel/SelfTest/CheckLog.h"

#include <QMutex>
#include <QString>

namespace Photrel::SelfTest {

// The notch job run's lines ("chip: " before each name) and its count.
// Written from the run's worker and, should the run outlast its limit, by
// the calling thread too: hence the lock.
class ChipLog {
public:
    bool check(const QString& name, bool passed, const QString& detail = {});
    void info(const QString& text);
    int failures();

private:
    QMutex m_lock;
    CheckLog m_log;
};

} // namespace Photrel::SelfTest
