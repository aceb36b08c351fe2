// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The column of command buttons at the right of a dialog (OK, Cancel, Help, ...).
#include <QString>
#include <functional>
#include <span>
#include <vector>

class QDialog;
class QPushButton;
class QWidget;

namespace platform {

struct ButtonColumn {
    int left;  // twips, as are the sizes and tops
    int width;
    int height;
    QString namePrefix;  // the buttons are named prefix + index
};

struct ButtonRow {
    const char* caption;
    int top;
};

// The first button is the default one (Enter). `clicked` receives the button's index.
std::vector<QPushButton*> AddButtonColumn(QWidget& dialog, const ButtonColumn& column, std::span<const ButtonRow> rows,
                                          const std::function<void(int)>& clicked);

// Enter presses the focused push button and nothing else: no button of the dialog is a default
// one, so an Enter meant for a list, a field or an option button never runs a command (Qt's
// dialogs would otherwise press the button that last had the focus, or the first one).
void PressOnlyTheFocusedButtonOnEnter(QDialog& dialog);

}  // namespace platform
