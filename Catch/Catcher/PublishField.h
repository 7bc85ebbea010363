#pragma once

namespace Catch {

// Writes a published field of a face's model: the new value (also when it
// equals the old one, since the views redraw on every write), then the
// field's own signal, then the model's changed().
template <typename Model, typename T>
void publishField(Model& model, T& field, const T& value, void (Model::*signal)())
{
    field = value;
    emit(model.*signal)();
    emit model.changed();
}

} // namespace Catch
