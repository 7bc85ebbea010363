#pragma once

#include <QString>

namespace Leafrin {

// Why a built document could not be saved. Carried as a value (the program
// throws nothing but FileJobError); its description is shown unchanged.
class BenchError {
public:
    enum class Kind { cannotWrite, cannotBuild };

    // error: the system's error number of the step that failed, 0 when none
    // is known; its plain sentence follows the file's name.
    static BenchError cannotWrite(const QString& fileName, int error = 0)
    {
        return BenchError(Kind::cannotWrite, fileName, error);
    }
    // A save refused for a reason of its own, told in a whole sentence.
    static BenchError cannotWrite(const QString& fileName, int error, QString reason)
    {
        BenchError made(Kind::cannotWrite, fileName, error);
        made.m_reason = std::move(reason);
        return made;
    }
    static BenchError cannotBuild() { return BenchError(Kind::cannotBuild, {}); }

    Kind kind() const { return m_kind; }
    // The file that could not be written (cannotWrite).
    QString fileName() const { return m_fileName; }
    int error() const { return m_error; }
    QString description() const;

    friend bool operator==(const BenchError&, const BenchError&) = default;

private:
    BenchError(Kind kind, QString fileName, int error = 0)
        : m_kind(kind), m_fileName(std::move(fileName)), m_error(error)
    {
    }
    Kind m_kind;
    QString m_fileName;
    int m_error = 0;
    QString m_reason;
};

} // namespace Leafrin
