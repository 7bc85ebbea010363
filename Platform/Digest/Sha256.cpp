#include "Platform/Digest/Sha256.h"

#include <openssl/evp.h>

namespace Platform {

QByteArray Sha256::of(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length));
}

QString Sha256::hex(const QByteArray& digest) { return QString::fromLatin1(digest.toHex()); }

} // namespace Platform
