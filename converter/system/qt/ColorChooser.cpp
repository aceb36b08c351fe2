// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/ColorChooser.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "converter/system/qt/AccessKeys.h"
#include "platform/qt/DialogStacking.h"

namespace platform {

// Runs a modal dialog that embeds Qt's colour picker above its own OK, Cancel and Help buttons.
// The picker only holds the current colour; the outer dialog decides whether it is returned. Help
// leaves the dialog open.
std::optional<QColor> ChooseColor(const QColor& initial, QWidget* parent, IHelp& help, int helpContext) {
    // QColorDialog has no Help button: its picker goes into a dialog of our own that has one.
    QDialog dialog(DialogOwner(parent),
                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setObjectName(QStringLiteral("dlgColor"));
    dialog.setWindowTitle(QStringLiteral("Color"));

    auto* picker = new QColorDialog(initial, &dialog);
    picker->setObjectName(QStringLiteral("colorPicker"));
    // A native dialog could not be embedded, and the picker's own buttons would double the row
    // below.
    picker->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
    // QColorDialog is a window by default; this makes it an ordinary child that the layout can
    // place.
    picker->setWindowFlags(Qt::Widget);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [&help, helpContext] { help.HelpContext(helpContext); });
    for (QAbstractButton* button : buttons->buttons()) {
        button->setAccessibleName(WithoutAccessKeys(button->text()));
    }

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(picker);
    layout->addWidget(buttons);

    StackAboveTopmostWindows(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The picker belongs to `dialog`, so its colour is read before that goes out of scope.
    return picker->currentColor();
}

}  // namespace platform
