#include "Platform/Sound/MemorySoundOutput.h"
#include "Platform/Sound/QtSoundOutput.h"
#include "Platform/Sound/SoundOutput.h"

#include <QtEndian>
#include <gtest/gtest.h>

using Platform::SoundBuffer;

namespace {

quint32 le32(const QByteArray& bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 le16(const QByteArray& bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
qint16 sampleAt(const QByteArray& bytes, int index) { return qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * index); }

SoundBuffer threeFrames()
{
    SoundBuffer sound;
    sound.samples = {0.0f, 0.0f, 0.5f, -0.5f, 2.0f, -3.0f};
    return sound;
}

} // namespace

TEST(SoundBuffer, CountsFramesAndReadsEachChannel)
{
    const SoundBuffer sound = threeFrames();
    EXPECT_EQ(sound.frames(), 3);
    EXPECT_FLOAT_EQ(sound.sample(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(sound.sample(1, 1), -0.5f);
}

TEST(SoundBuffer, WavIsSixteenBitPcmWithClippedSamples)
{
    const QByteArray wav = threeFrames().toWav();
    ASSERT_EQ(wav.size(), 44 + 3 * 2 * 2);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    EXPECT_EQ(le32(wav, 4), quint32(wav.size() - 8));
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(le16(wav, 20), 1);       // integer PCM
    EXPECT_EQ(le16(wav, 22), 2);       // channels
    EXPECT_EQ(le32(wav, 24), 44100u);  // sample rate
    EXPECT_EQ(le32(wav, 28), 44100u * 4);
    EXPECT_EQ(le16(wav, 32), 4);
    EXPECT_EQ(le16(wav, 34), 16);
    EXPECT_EQ(wav.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(le32(wav, 40), 12u);
    EXPECT_EQ(sampleAt(wav, 2), 16384);
    EXPECT_EQ(sampleAt(wav, 3), -16384);
    EXPECT_EQ(sampleAt(wav, 4), 32767);   // 2.0 clipped
    EXPECT_EQ(sampleAt(wav, 5), -32767);  // -3.0 clipped
}

TEST(SoundOutput, MemoryStandInKeepsWhatWasPlayedAndStopped)
{
    Platform::MemorySoundOutput output;
    output.play(threeFrames());
    output.stop();
    ASSERT_EQ(output.played().size(), 1);
    EXPECT_EQ(output.played().first().samples, threeFrames().samples);
    EXPECT_EQ(output.stops(), 1);
}

TEST(SoundOutput, EnvironmentChoosesTheSilentStandIn)
{
    qputenv("KESP_SOUND", "memory");
    EXPECT_NE(dynamic_cast<Platform::MemorySoundOutput*>(Platform::SoundOutput::make().get()), nullptr);
    qunsetenv("KESP_SOUND");
    EXPECT_NE(dynamic_cast<Platform::QtSoundOutput*>(Platform::SoundOutput::make().get()), nullptr);
    qputenv("KESP_SOUND", "memory");
}
