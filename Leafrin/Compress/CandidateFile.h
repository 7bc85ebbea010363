#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace Platform {
class PartialFile;
}

namespace Leafrin {

// One document a compression writes, in a file of its own that no other
// name leads to: hidden in the folder where the result will go (noted in
// the journal of partial files, so the next start removes what a killed run
// left there), or in memory, for callers that want the bytes. It goes with
// this object, unless its hidden file was given a name of its own.
class CandidateFile {
public:
    // An empty file hidden in the folder; none when the folder refuses, with
    // the system's error in `error`.
    static std::unique_ptr<CandidateFile> hiddenIn(const QString& folder, int* error);
    // An empty file in memory; none when the system refuses one.
    static std::unique_ptr<CandidateFile> inMemory(int* error);
    ~CandidateFile();
    CandidateFile(const CandidateFile&) = delete;
    CandidateFile& operator=(const CandidateFile&) = delete;

    // Where to write: the file, open for writing, from its start.
    int descriptor() const { return m_fd; }
    // A path that opens this very file (through the descriptor where /proc
    // is mounted, else the hidden name); empty when there is none.
    QString openable() const;
    // The hidden file's path, which a rename gives its name; empty in memory.
    QString hiddenPath() const;
    qint64 size() const;
    // What the file holds; none when it cannot be read.
    std::optional<QByteArray> bytes() const;
    // Fills the file with the bytes, or with what the descriptor holds from
    // its start: 0, or the system's error.
    int write(const QByteArray& bytes) const;
    int copyFrom(int descriptor) const;
    // Puts what was written onto the disk: 0, or the system's error (a full
    // disk may show only here).
    int sync() const;

private:
    CandidateFile() = default;
    int m_fd = -1;
    std::unique_ptr<Platform::PartialFile> m_partial;
};

} // namespace Leafrin
