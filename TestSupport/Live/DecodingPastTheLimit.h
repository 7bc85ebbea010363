#pragma once

// An archive manager that extracts two members inside its own process, with
// a long member between them to decode, and the receipt waiting for both:
// held still once the first member is out whole, it is let go on a little
// at a time, and each time the receipt has heard it make headway the
// receipt's clock moves on a step, with nothing written since the first.
#include "Platform/Files/OpenWriters.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/HeldProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <fcntl.h>

#include <functional>

namespace TestSupport {

struct DecodingPastTheLimit {
    // Where each member comes out (the receiving folder is known once asked).
    std::function<QString()> first;
    std::function<QString()> second;
    qint64 firstSize = 0;
    // How often the receipt has heard headway so far.
    std::function<int()> headway;
    // Moves the receipt's clock on a step, then checks it still waits.
    std::function<void(int step)> stepOn;

    // Once the first member is out whole (and closed), holds the program
    // and takes two steps; leaves it held, the second member still to come.
    void run(HeldProgram& held, int steps = 2) const
    {
        ASSERT_TRUE(waitFor([&] {
            const QString out = first();
            return !out.isEmpty() && QFileInfo(out).size() == firstSize &&
                   Platform::OpenWriters::any(AT_FDCWD, QFile::encodeName(out).constData()) == false;
        }, 60000)) << "the first member never came out whole";
        ASSERT_TRUE(held.hold()) << "the archive manager was never held";
        // What the folder told before it was held is taken in.
        ASSERT_TRUE(waitForXEvents());
        for (int step = 1; step <= steps; ++step) {
            ASSERT_FALSE(QFileInfo::exists(second())) << "the member between was decoded before it was held";
            const int before = headway();
            ASSERT_TRUE(held.goOnALittle()) << "the archive manager never went on decoding";
            ASSERT_TRUE(waitFor([&] { return headway() > before; }))
                << "the receipt never heard the archive manager decode the member between";
            ASSERT_FALSE(QFileInfo::exists(second()));
            ASSERT_NO_FATAL_FAILURE(stepOn(step));
        }
    }
};

} // namespace TestSupport
