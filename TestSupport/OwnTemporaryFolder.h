#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace TestSupport {

// Points TMPDIR at a folder of the test's own while it lives, so what the code
// under test makes in "the temporary folder" can be listed without seeing the
// scratch folders other test programs of the run make there at the same time.
class OwnTemporaryFolder {
public:
    OwnTemporaryFolder()
        : m_shared(qgetenv("TMPDIR"))
        , m_hadShared(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", m_folder.path().toLocal8Bit());
    }
    ~OwnTemporaryFolder()
    {
        if (m_hadShared)
            qputenv("TMPDIR", m_shared);
        else
            qunsetenv("TMPDIR");
    }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }
    QStringList entries(const QString& pattern) const
    {
        return QDir(m_folder.path()).entryList({pattern}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    }

private:
    QByteArray m_shared;
    bool m_hadShared;
    QTemporaryDir m_folder;  // made in the shared folder, before TMPDIR moves
};

} // namespace TestSupport
