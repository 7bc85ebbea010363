#pragma once

#include "Photrel/MainView/WindowActions.h"

class QWidget;

namespace Photrel {

class BatchModel;

// The converter's main view for a host's pane, over the model, with the given
// actions: it fills whatever size the host gives it and asks for nothing
// beyond its least size.
QWidget* makeEmbeddedController(BatchModel* model, const WindowActions& actions);

} // namespace Photrel
