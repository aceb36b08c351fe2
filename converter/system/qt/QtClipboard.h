// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include "converter/system/Clipboard.h"

namespace platform {

// The desktop clipboard through QClipboard (needs a QGuiApplication).
class QtClipboard : public IClipboard {
public:
    [[nodiscard]] std::string Text() const override;
    void SetText(const std::string& text) override;
};

}  // namespace platform
