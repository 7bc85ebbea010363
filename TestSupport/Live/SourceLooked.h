#pragma once

// A receipt of a promised file has looked at its source since the source
// worked: the source (another program) used the processor since the call,
// and the receipts' looks at their sources have ended twice since (the
// second began after the first ended), or no receipt is under way any more
// (the real clock goes on meanwhile, and may pass a limit). Only then may
// a test move the receipt's clock on and judge what the receipt made of
// what the source did.
#include "Platform/Files/ProcessStat.h"
#include "Platform/X11/DirectSaveDrops.h"
#include "TestSupport/Live/EventWait.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <fcntl.h>

namespace TestSupport {

// The processor time the process has used so far, in clock ticks.
inline quint64 processorTicksOf(qint64 pid)
{
    const auto stat = Platform::ProcessStat::of(AT_FDCWD, "/proc/" + QByteArray::number(pid));
    return stat ? stat->processorTicks : 0;
}

inline void waitUntilSourceLooked(qint64 pid, const Platform::X11::DirectSaveDrops& receipts)
{
    const quint64 worked = processorTicksOf(pid);
    ASSERT_TRUE(waitFor([&] { return processorTicksOf(pid) > worked; }, 60000)) << "the source never worked";
    const quint64 looks = receipts.looksEnded();
    ASSERT_TRUE(waitFor([&] { return receipts.looksEnded() >= looks + 2 || receipts.underWay() == 0; }, 60000))
        << "the receipt never looked at the source";
}

} // namespace TestSupport
