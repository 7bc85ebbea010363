#include "Platform/Sound/SoundBuffer.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

void appendLE32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLE16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray SoundBuffer::toWav() const
{
    const quint32 dataBytes = quint32(samples.size()) * 2;
    const quint16 blockAlign = quint16(channels * 2);
    QByteArray out;
    out.reserve(44 + int(dataBytes));
    out.append("RIFF", 4);
    appendLE32(out, 36 + dataBytes);
    out.append("WAVEfmt ", 8);
    appendLE32(out, 16);
    appendLE16(out, 1);  // integer PCM
    appendLE16(out, quint16(channels));
    appendLE32(out, quint32(sampleRate));
    appendLE32(out, quint32(sampleRate) * blockAlign);
    appendLE16(out, blockAlign);
    appendLE16(out, 16);
    out.append("data", 4);
    appendLE32(out, dataBytes);
    for (const float value : samples) {
        const float clipped = std::clamp(value, -1.0f, 1.0f);
        appendLE16(out, quint16(qint16(std::lround(clipped * 32767.0f))));
    }
    return out;
}

} // namespace Platform
