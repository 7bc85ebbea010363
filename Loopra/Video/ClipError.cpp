#include "Loopra/Video/ClipError.h"

namespace Loopra {

ClipError ClipError::cannotFit(qint64 megabytes) { return ClipError(Case::cannotFit, megabytes, {}); }
ClipError ClipError::encoder(QString text) { return ClipError(Case::encoder, 0, std::move(text)); }
ClipError ClipError::noVideo() { return ClipError(Case::noVideo, 0, {}); }
ClipError ClipError::protectedContent() { return ClipError(Case::protectedContent, 0, {}); }
ClipError ClipError::noFrames() { return ClipError(Case::noFrames, 0, {}); }

QString ClipError::errorDescription() const
{
    switch (m_case) {
    case Case::cannotFit:
        return QStringLiteral("This clip can't be squeezed under ") + QString::number(m_megabytes)
            + QStringLiteral(" MB. Trim it shorter or choose a bigger limit.");
    case Case::encoder:
        return m_text;
    case Case::noVideo:
        return QStringLiteral("This file doesn't contain any video your computer can read.");
    case Case::protectedContent:
        return QStringLiteral("This video is copy-protected, so it can't be converted.");
    case Case::noFrames:
        return QStringLiteral("No frames could be read from this part of the video.");
    }
    return m_text;
}

} // namespace Loopra
