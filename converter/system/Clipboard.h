// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <string>

namespace platform {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    [[nodiscard]] virtual std::string Text() const = 0;  // UTF-8; empty when the clipboard holds no text
    virtual void SetText(const std::string& text) = 0;
};

}  // namespace platform
