#pragma once

// An archive manager that extracts members inside its own process, with a
// long member to decode between two of them or before the first, and the
// receipt waiting for them: held still once the first member is out whole
// (or, when the long member comes first, once it reads on in its archive), it
// is let go on a little at a time, each time until it has read on in its
// archive (or, for a long member it read whole long before, until it has
// used the processor), and each time the receipt has heard that as headway
// the receipt's clock moves on a step, with nothing written since.
#include "Platform/Files/Descriptor.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/OpenWriters.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/HeldProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <fcntl.h>

#include <functional>
#include <vector>

namespace TestSupport {

struct DecodingPastTheLimit {
    // Where the first member comes out (the receiving folder is known once
    // asked), and its size; none when the long member comes before all.
    std::function<QString()> first;
    qint64 firstSize = 0;
    // Where the members after the long one come out: none of them may be
    // out while the receipt waits.
    std::function<QStringList()> after;
    // How often the receipt has heard headway so far.
    std::function<int()> headway;
    // How many of the receipt's looks at the programs at work and at the
    // source have ended so far.
    std::function<quint64()> looks;
    // Moves the receipt's clock on a step, then checks it still waits.
    std::function<void(int step)> stepOn;
    // The archive, for a long member before both: the program is held once
    // it has it open and reads on in a file it holds.
    QString archive;
    // Whether it reads on in its archive as it decodes the long member;
    // else it decodes what it read long before, reading nothing.
    bool readsOn = true;

    // Holds the program and takes the steps; leaves it held, the members
    // after the long one still to come.
    void run(HeldProgram& held, qint64 pid, int steps = 2) const
    {
        if (first) {
            ASSERT_TRUE(waitFor([&] {
                const QString out = first();
                return !out.isEmpty() && QFileInfo(out).size() == firstSize &&
                       Platform::OpenWriters::any(AT_FDCWD, QFile::encodeName(out).constData()) == false;
            }, 60000)) << "the first member never came out whole";
        } else {
            // Reading on in a file it holds open: extracting (it may keep
            // the archive open from its listing, and open it anew for this).
            Platform::ProcessFileReads::Places last = held.progress();
            ASSERT_TRUE(waitFor([&] {
                const Platform::ProcessFileReads::Places now = held.progress();
                const bool on = holdsOpen(pid, archive) && Platform::ProcessFileReads::readOn(last, now);
                last = now;
                return on;
            }, 60000)) << "it never read on in its archive";
        }
        ASSERT_TRUE(held.hold()) << "the archive manager was never held";
        // What the folder told before it was held is taken in, and the
        // receipt has looked at the program held with its archive open: the
        // second look to end began after the first ended.
        ASSERT_TRUE(waitForXEvents());
        const quint64 looked = looks();
        ASSERT_TRUE(waitFor([&] { return looks() >= looked + 2; }, 60000)) << "the receipt never looked at it held";
        for (int step = 1; step <= steps; ++step) {
            ASSERT_NO_FATAL_FAILURE(expectNoneYet());
            const int before = headway();
            ASSERT_TRUE(readsOn ? held.goOnALittle() : held.goOnComputing())
                << "the archive manager never went on decoding";
            ASSERT_TRUE(waitFor([&] { return headway() > before; }, 60000))
                << "the receipt never heard the archive manager decode the long member";
            ASSERT_NO_FATAL_FAILURE(expectNoneYet());
            ASSERT_NO_FATAL_FAILURE(stepOn(step));
        }
    }

private:
    void expectNoneYet() const
    {
        for (const QString& member : after())
            ASSERT_FALSE(QFileInfo::exists(member)) << member.toStdString() << " came while the long member was decoded";
    }

    // Whether the process has the file open.
    static bool holdsOpen(qint64 pid, const QString& path)
    {
        const Platform::OpenFolder descriptors = Platform::OpenFolder::path("/proc/" + QByteArray::number(pid) + "/fd");
        std::vector<QByteArray> names;
        if (!descriptors.isOpen() || descriptors.names(names) != 0)
            return false;
        const QByteArray wanted = QFile::encodeName(QFileInfo(path).canonicalFilePath());
        for (const QByteArray& name : names) {
            if (Platform::Descriptor::linkAt(descriptors.fd(), name.constData()) == wanted)
                return true;
        }
        return false;
    }
};

} // namespace TestSupport
