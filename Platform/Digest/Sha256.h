#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// SHA-256 through OpenSSL's EVP interface.
struct Sha256 {
    // The 32-byte digest of the bytes; empty only when OpenSSL fails.
    static QByteArray of(const QByteArray& bytes);
    // The digest as 64 lower-case hexadecimal digits.
    static QString hex(const QByteArray& digest);
};

} // namespace Platform
