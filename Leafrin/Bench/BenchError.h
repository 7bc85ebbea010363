#pragma once

#include <QString>

namespace Leafrin {

// Why a built document could not be saved. Carried as a value (the program
// throws nothing but FileJobError); its description is shown unchanged.
class BenchError {
public:
    enum class Kind { cannotWrite, cannotBuild };

    static BenchError cannotWrite(const QString& fileName) { return BenchError(Kind::cannotWrite, fileName); }
    static BenchError cannotBuild() { return BenchError(Kind::cannotBuild, {}); }

    Kind kind() const { return m_kind; }
    // The file that could not be written (cannotWrite).
    QString fileName() const { return m_fileName; }
    QString description() const;

    friend bool operator==(const BenchError&, const BenchError&) = default;

private:
    BenchError(Kind kind, QString fileName) : m_kind(kind), m_fileName(std::move(fileName)) {}
    Kind m_kind;
    QString m_fileName;
};

} // namespace Leafrin
