#pragma once

#include "QtPrinters.h"
#include "TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

// A fresh folder of pictures for each test.
class PhotrelFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // Every entry in the folder, hidden ones too, at any depth, sorted.
    QStringList listing() const
    {
        QStringList names;
        QDir root(dir.path());
        const auto entries = root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            names.append(entry.fileName());
            if (entry.isDir()) {
                const auto inner = QDir(entry.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
                for (const QString& name : inner)
                    names.append(entry.fileName() + u'/' + name);
            }
        }
        return names;
    }
};
