// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/DialogButtons.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

#include "converter/system/qt/AccessKeys.h"
#include "converter/system/qt/Twips.h"

namespace platform {

namespace {

// Takes every Enter that reaches the dialog, that is one its focused control left alone.
class FocusedButtonEnter : public QObject {
public:
    explicit FocusedButtonEnter(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &dialog_ || event->type() != QEvent::KeyPress) {
            return false;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            return false;
        }
        auto* button = qobject_cast<QPushButton*>(dialog_.focusWidget());
        if (button != nullptr && button->isEnabled() && button->window() == &dialog_) {
            button->click();
        }
        return true;
    }

private:
    QDialog& dialog_;
};

}  // namespace

std::vector<QPushButton*> AddButtonColumn(QWidget& dialog, const ButtonColumn& column, std::span<const ButtonRow> rows,
                                          const std::function<void(int)>& clicked) {
    std::vector<QPushButton*> buttons;
    for (const ButtonRow& row : rows) {
        const int index = static_cast<int>(buttons.size());
        const QString caption = QString::fromLatin1(row.caption);
        auto* button = new QPushButton(caption, &dialog);
        button->setObjectName(column.namePrefix + QString::number(index));
        button->setAccessibleName(WithoutAccessKeys(caption));
        PlaceInTwips(*button, column.left, row.top, column.width, column.height);
        button->setDefault(index == 0);
        QObject::connect(button, &QPushButton::clicked, button, [clicked, index] { clicked(index); });
        buttons.push_back(button);
    }
    return buttons;
}

void PressOnlyTheFocusedButtonOnEnter(QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    dialog.installEventFilter(new FocusedButtonEnter(dialog));
}

}  // namespace platform
