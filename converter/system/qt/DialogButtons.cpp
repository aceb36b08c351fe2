#include "converter/system/qt/DialogButtons.h"

#include <QPushButton>

#include "converter/system/qt/AccessKeys.h"
#include "converter/system/qt/Twips.h"

namespace platform {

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

}  // namespace platform
