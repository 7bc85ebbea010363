#pragma once

#include <QImage>
#include <QString>

namespace TestSupport {

// A sentence in black on white, 760 x 140, in a face and size the text
// reader reads without a fault: what the live tests drop or paste where a
// picture of words is taken.
QImage sentencePicture(const QString& sentence);

} // namespace TestSupport
