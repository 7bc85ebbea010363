/*
 * Checks rendered chimes sample by sample, and the player that sends them to an output. The render
 * tests ask for half a second, 22050 frames at 44100 per second, and look at loudness, silence at
 * both ends and the start of the second note. The player test hands over a factory for an
 * in-memory output and counts how often it is called.
 */
#include "Lexmond/Sound/SoundBox.h"

#include "Platform/Sound/MemorySoundOutput.h"

#include <QDir>
#include <QFile>

#include "QtPrinting.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Lexmond;

namespace {

// Reads the left channel only, from the given frame to the end. Gives 0 when no frames remain.
float peak(const Platform::SoundBuffer& sound, qsizetype from = 0)
{
    float loudest = 0;
    for (qsizetype frame = from; frame < sound.frames(); ++frame)
        loudest = std::max(loudest, std::abs(sound.sample(frame, 0)));
    return loudest;
}

TEST(SoundBox, chimesAreAudibleDoNotClipAndEndInSilence)
{
    const struct {
        const char* name;
        const QList<SoundBox::Note>& notes;
        float expectedPeak;
    } cases[] = {{"copied", SoundBox::copied(), 0.24f}, {"nothing", SoundBox::nothing(), 0.16f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sound = SoundBox::render(c.notes, 0.5);
        ASSERT_TRUE(sound);
        ASSERT_EQ(sound->frames(), 22050);
        // Both channels must match, which is what lets peak() look at just one.
        for (qsizetype frame = 0; frame < sound->frames(); ++frame)
            ASSERT_EQ(sound->sample(frame, 0), sound->sample(frame, 1)) << frame;
        // Starting at zero avoids a click.
        EXPECT_EQ(sound->sample(0, 0), 0.0f);
        EXPECT_GT(peak(*sound), 0.05f);
        EXPECT_LT(peak(*sound), 0.9f);
        EXPECT_NEAR(peak(*sound), c.expectedPeak, 0.03f);
        // The last 64 frames, about 1.5 milliseconds, must have faded almost to nothing, or the
        // cut would be heard.
        EXPECT_LT(peak(*sound, sound->frames() - 64), 0.001f);
#ifdef KESP_LEXMOND_PICTURES
        QDir().mkpath(QStringLiteral(KESP_LEXMOND_PICTURES));
        QFile wav(QStringLiteral(KESP_LEXMOND_PICTURES "/%1.wav").arg(QString::fromUtf8(c.name)));
        ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
        const QByteArray bytes = sound->toWav();
        // A 44-byte header, then 4 bytes for each frame: 88244 in all.
        EXPECT_EQ(bytes.size(), 44 + 22050 * 4);  // 16-bit stereo PCM
        EXPECT_EQ(wav.write(bytes), bytes.size());
#endif
    }
}

TEST(SoundBox, theSecondNoteOfTheChimeStartsAt70Milliseconds)
{
    const auto both = SoundBox::render(SoundBox::copied(), 0.5);
    const auto first = SoundBox::render({SoundBox::copied().first()}, 0.5);
    ASSERT_TRUE(both && first);
    // 0.07 seconds at 44100 frames per second is frame 3087; before it the two renderings must
    // agree exactly.
    for (qsizetype frame = 0; frame < 3087; ++frame)
        ASSERT_EQ(both->sample(frame, 0), first->sample(frame, 0)) << frame;
    // At its own first frame the second note adds sin 0 = 0; right after it, it is heard.
    EXPECT_EQ(both->sample(3087, 0), first->sample(3087, 0));
    EXPECT_NE(both->sample(3090, 0), first->sample(3090, 0));
}

TEST(SoundBox, edgeLengthsAndNotes)
{
    // No notes is valid and gives silence of full length, whereas a length that is negative or not
    // a number gives no sound.
    const auto silent = SoundBox::render({}, 0.5);
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->frames(), 22050);
    EXPECT_EQ(peak(*silent), 0.0f);
    EXPECT_FALSE(SoundBox::render(SoundBox::copied(), std::nan("")));
    EXPECT_FALSE(SoundBox::render(SoundBox::copied(), -1));
    // A note that starts past the end adds nothing.
    const auto late = SoundBox::render({{440, 2, 1}}, 0.5);
    ASSERT_TRUE(late);
    EXPECT_EQ(peak(*late), 0.0f);
}

TEST(SoundBox, theOutputIsMadeOnTheFirstSoundOnly)
{
    int made = 0;
    Platform::MemorySoundOutput* output = nullptr;
    SoundBox box([&]() -> std::unique_ptr<Platform::SoundOutput> {
        ++made;
        auto out = std::make_unique<Platform::MemorySoundOutput>();
        // The box takes ownership of the output; this pointer only observes it and is good while
        // the box lives.
        output = out.get();
        return out;
    });
    // Stopping before any sound must not create an output just to stop it.
    box.stop();
    EXPECT_EQ(made, 0);
    box.play(SoundBox::copied());
    box.play(SoundBox::nothing());
    EXPECT_EQ(made, 1);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->played().size(), 2);
    box.stop();
    // Only the stop after the sounds reached the output, and playing a second sound did not stop
    // the first.
    EXPECT_EQ(output->stops(), 1);
}

} // namespace
