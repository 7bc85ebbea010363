#pragma once

#include "Photrel/MainView/WindowActions.h"

#include <memory>

class QWidget;

namespace Photrel {

class BatchModel;

// The converter's main view for a host's pane, over the model, with the given
// actions: it fills whatever size the host gives it and asks for nothing
// beyond its least size.
QWidget* makeEmbeddedController(BatchModel* model, const WindowActions& actions);

// Makes the pane hold a share of its model, so a pane its host still shows
// keeps a live model to draw and edit after the tool has let the model go.
// The share goes after the pane's content, when the pane is deleted.
void shareModel(QWidget* pane, std::shared_ptr<BatchModel> model);

} // namespace Photrel
