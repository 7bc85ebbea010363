#include "Platform/Pasteboard/PromiseTarget.h"

#include <QVariant>
#include <QWidget>

namespace Platform {
namespace {

constexpr const char* kProperty = "kespTakesPromisedFiles";

} // namespace

void PromiseTarget::mark(QWidget& widget) { widget.setProperty(kProperty, true); }

bool PromiseTarget::takes(const QWidget& widget) { return widget.property(kProperty).toBool(); }

} // namespace Platform
