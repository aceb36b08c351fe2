// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Pieces the engine's messages are built from: line breaks and the box styles most
// messages use.
#include <string_view>

#include "setup/engine/SetupUi.h"

namespace setup::message_parts {

inline constexpr std::string_view LF = "\n";    // one line feed
inline constexpr std::string_view LS = "\n\n";  // between paragraphs

inline constexpr MessageStyle kExclamationOk{platform::MessageButtons::OK, platform::MessageIcon::Exclamation, 1};
// Abort is the default, as for any box that names no other.
inline constexpr MessageStyle kAbortRetryIgnoreFirstDefault{platform::MessageButtons::AbortRetryIgnore,
                                                            platform::MessageIcon::Exclamation, 1};
// Retry is the default.
inline constexpr MessageStyle kAbortRetryIgnore{platform::MessageButtons::AbortRetryIgnore,
                                                platform::MessageIcon::Exclamation, 2};

}  // namespace setup::message_parts
