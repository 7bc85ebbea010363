#pragma once

namespace ToolKit {

// The nine text styles of the design tokens, each named after the Design
// text style it reads.
enum class FrostText { display, title, headline, body, bodyStrong, label, detail, caption, micro };

} // namespace ToolKit
