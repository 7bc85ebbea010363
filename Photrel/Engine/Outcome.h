#pragma once

#include "Photrel/Engine/ConvertError.h"

#include <utility>
#include <variant>

namespace Photrel {

// A value or the ConvertError that stopped it: conversions report failure
// as a value, never by throwing.
template <typename T>
class Outcome {
public:
    Outcome(T value) : m_state(std::move(value)) {}
    Outcome(ConvertError error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    const ConvertError& error() const { return std::get<ConvertError>(m_state); }

private:
    std::variant<T, ConvertError> m_state;
};

} // namespace Photrel
