// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter program started as its entry starts it, over in-memory settings and the test
// doubles, its window shown and active.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "converter/shell/Application.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/converter/support/ProgramServices.h"

namespace quantavo::testing {

class RunningConverter : public ::testing::Test, protected FakePlatform {
protected:
    void SetUp() override {
        program_ = std::make_unique<Application>(ProgramServices(settings, *this));
        program_->Start();
        ActivateWindow(Window());
    }
    void TearDown() override { program_.reset(); }

    // Waits for the widget's own activation: a window whose transient child (the calculator) has
    // the focus counts as active for the window system already.
    static void ActivateWindow(QWidget& window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }));
    }

    Application& Program() { return *program_; }
    frmQuantavo& Window() { return program_->Window(); }
    QLineEdit* Box(const char* name) { return Window().findChild<QLineEdit*>(QLatin1String(name)); }
    QString InputText() { return Box("txtInput")->text(); }
    QString ResultText() { return Box("txtResult")->text(); }

    MemorySettings settings;

private:
    std::unique_ptr<Application> program_;
};

}  // namespace quantavo::testing
