#pragma once

#include <QImage>
#include <memory>

namespace Catch {

// A picture shared between the facts, the result and the views. Two values
// hold the same picture only when they share the object, which is how the
// panel tells a new picture from an old one without comparing pixels.
using Picture = std::shared_ptr<const QImage>;

} // namespace Catch
