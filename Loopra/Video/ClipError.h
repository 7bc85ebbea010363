#pragma once

#include <QString>

namespace Loopra {

// Why the video engine could not do what it was asked, with the words shown
// to the user.
class ClipError {
public:
    enum class Case { cannotFit, encoder, noVideo, protectedContent, noFrames };

    static ClipError cannotFit(qint64 megabytes);
    static ClipError encoder(QString text);
    static ClipError noVideo();
    static ClipError protectedContent();
    static ClipError noFrames();

    Case which() const { return m_case; }
    qint64 megabytes() const { return m_megabytes; }
    QString errorDescription() const;

    friend bool operator==(const ClipError&, const ClipError&) = default;

private:
    ClipError(Case which, qint64 megabytes, QString text)
        : m_case(which), m_megabytes(megabytes), m_text(std::move(text))
    {
    }

    Case m_case;
    qint64 m_megabytes = 0;
    QString m_text;
};

} // namespace Loopra
