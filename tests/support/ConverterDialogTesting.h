// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Helpers for tests of the converter's modal dialogs.
#include <gtest/gtest.h>

#include <QColor>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "converter/dialogs/ConverterHost.h"

namespace quantavo::testing {

// The converter window as its dialogs see it: the colours of its boxes and what was asked of it
// ("readout", "topmost:on", "topmost:off", "convert").
class RecordingConverterHost : public IConverterHost {
public:
    void SetTopmost(bool on) override { calls.push_back(on ? "topmost:on" : "topmost:off"); }
    [[nodiscard]] QColor ReadoutForeColor() const override { return fore; }
    [[nodiscard]] QColor ReadoutBackColor() const override { return back; }
    void ApplyReadout(const QColor& f, const QColor& b, bool bold) override {
        fore = f;
        back = b;
        boxesBold = bold;
        calls.push_back("readout");
    }
    [[nodiscard]] bool ResultIsEmpty() const override { return resultEmpty; }
    void Convert() override { calls.push_back("convert"); }
    void LoadConversionType(int type) override {
        if (loadConversionType) loadConversionType(type);
    }

    QColor fore = QColor(0, 255, 0);
    QColor back = QColor(0, 0, 0);
    bool boxesBold = false;
    bool resultEmpty = false;
    std::vector<std::string> calls;
    // What the window does with a type load, when a test needs it.
    std::function<void(int type)> loadConversionType;
};

// Runs `showModal` (which opens `dialog` modally) and `whileOpen` once the dialog is active; a
// dialog still open afterwards is closed with `cancel`, so a failing test cannot hang.
inline void RunModal(QDialog& dialog, const std::function<void()>& showModal, const std::function<void()>& whileOpen,
                     const std::function<void()>& cancel) {
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        whileOpen();
        ran = true;
        if (dialog.isVisible()) {
            cancel();
        }
    });
    showModal();
    EXPECT_TRUE(ran);
}

}  // namespace quantavo::testing
