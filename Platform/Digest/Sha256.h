#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace Platform {

// SHA-256 through OpenSSL's EVP interface.
struct Sha256 {
    // The 32-byte digest of the bytes; empty only when OpenSSL fails.
    static QByteArray of(const QByteArray& bytes);
    // The digest as 64 lower-case hexadecimal digits.
    static QString hex(const QByteArray& digest);

    // The digest of bytes given a piece at a time, as they are read.
    class Running {
    public:
        Running();
        ~Running();
        Running(Running&&) noexcept;
        Running& operator=(Running&&) noexcept;

        void add(const char* bytes, qint64 count);
        // The digest of every piece added so far (more may follow); empty
        // only when OpenSSL fails.
        QByteArray result() const;

    private:
        struct Context;
        std::unique_ptr<Context> m_context;
    };
};

} // namespace Platform
