#pragma once

#include "RunFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

// A fixture for the tests that let a job and its undo loose on real files:
// small files written into a folder of the test's own, and the run's bin
// and Downloads emptied when the test ends.
class WrittenFiles : public ::testing::Test {
protected:
    // Writes a one-byte file at the relative path, making its folders.
    QUrl write(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return QUrl::fromLocalFile(path);
    }
    // Undo moves what it takes away to the run's bin.
    void TearDown() override { RunFolders::empty(); }

    QTemporaryDir dir;
};
