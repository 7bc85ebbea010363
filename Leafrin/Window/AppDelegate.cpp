#include "Leafrin/Window/AppDelegate.h"

namespace Leafrin {

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

AppDelegate::~AppDelegate() { close(); }

void AppDelegate::setModel(std::unique_ptr<AppModel> model) { m_model = std::move(model); }

void AppDelegate::close() { m_model.reset(); }

} // namespace Leafrin
