// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <QWidget>

#include "setup/engine/SetupDriver.h"
#include "setup/flow/SetupDialog.h"

class QLabel;
class QPushButton;
class QGroupBox;

namespace setup::flow {

// picInstall: a picture that works as a push button. It looks pressed while the left button
// is held on it (following the pointer out and back in) or the space bar is held; releasing
// either over it, or clicking, starts; Esc lets it go without starting.
class InstallButton : public QWidget {
public:
    explicit InstallButton(QWidget* parent);
    [[nodiscard]] bool IsPressed() const { return pressed_; }
    void ShowFocusMark() {
        setFocus(Qt::OtherFocusReason);
        update();
    }
    std::function<void()> onStart;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    [[nodiscard]] QSize sizeHint() const override { return {64, 64}; }

private:
    void SetPressed(bool pressed);
    void Start();

    bool pressed_ = false;
    bool mouseHeld_ = false;
    bool spaceHeld_ = false;
};

// The begin dialog: the destination, Change Directory, and the big install button.
class frmBegin : public SetupDialog {
public:
    frmBegin(ISetupUi& ui, IBeginActions& actions, const std::string& appName, const std::string& setupTitle,
             QWidget* parent);
    InstallButton& Install() { return *picInstall_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartInstallation();
    Flow<> ChangeDirectory();

    IBeginActions& actions_;
    InstallButton* picInstall_;
    QLabel* lblDestDir_;
    QGroupBox* fraDir_;
};

}  // namespace setup::flow
