// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <string>

#include "converter/system/Clipboard.h"

namespace quantavo::testing {

// Keeps the clipboard text in a public field, so a test can preset what Text returns and read what
// SetText stored.
class FakeClipboard : public platform::IClipboard {
public:
    [[nodiscard]] std::string Text() const override { return text; }
    void SetText(const std::string& value) override { text = value; }
    std::string text;
};

}  // namespace quantavo::testing
