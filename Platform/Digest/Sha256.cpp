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

struct Sha256::Running::Context {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool failed = !context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1;
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256::Running::Running() : m_context(std::make_unique<Context>()) {}
Sha256::Running::~Running() = default;
Sha256::Running::Running(Running&&) noexcept = default;
Sha256::Running& Sha256::Running::operator=(Running&&) noexcept = default;

void Sha256::Running::add(const char* bytes, qint64 count)
{
    if (count > 0 && !m_context->failed)
        m_context->failed = EVP_DigestUpdate(m_context->context, bytes, static_cast<size_t>(count)) != 1;
}

QByteArray Sha256::Running::result() const
{
    if (m_context->failed)
        return {};
    // Taken from a copy, so that more pieces may still be added.
    EVP_MD_CTX* const copy = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool done = copy && EVP_MD_CTX_copy_ex(copy, m_context->context) == 1
                      && EVP_DigestFinal_ex(copy, digest, &length) == 1;
    EVP_MD_CTX_free(copy);
    return done ? QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)) : QByteArray();
}

} // namespace Platform
