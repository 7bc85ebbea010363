#pragma once

#include <QString>

namespace Relabo {

// Why a rule could not be compiled or applied; the row shows the message.
struct RenameFailure {
    QString message;

    friend bool operator==(const RenameFailure&, const RenameFailure&) = default;
};

} // namespace Relabo
