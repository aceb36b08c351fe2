// SPDX-License-Identifier: LicenseRef-Quantavo
// A bare Qt main window with the converter's kinds of controls: two framed line edits, two unit
// lists, four push buttons, four standard-icon tool buttons, a menu bar of six menus with two
// themed tool buttons in its corner, and a window icon. Nothing of the converter's own work:
// how soon Qt itself maps a window like the converter's on this machine.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The converter's menu bar: six menus of as many items.
void AddMenus(QMenuBar& bar) {
    const struct {
        const char* title;
        int items;
    } menus[] = {{"&Conversion Type", 4}, {"&Edit", 6}, {"&View", 3}, {"&Options", 6}, {"&Tools", 2}, {"&Help", 5}};
    for (const auto& menu : menus) {
        QMenu* added = bar.addMenu(QString::fromLatin1(menu.title));
        for (int item = 0; item < menu.items; ++item) {
            added->addAction(QStringLiteral("Item &%1").arg(item));
        }
    }
}

void AddCornerButtons(QMenuBar& bar) {
    const int side = bar.sizeHint().height() - 2;
    auto* corner = new QWidget(&bar);
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 3, 0);
    const struct {
        const char* theme;
        QStyle::StandardPixmap fallback;
    } buttons[] = {{"accessories-calculator", QStyle::SP_ComputerIcon},
                   {"help-about", QStyle::SP_MessageBoxInformation}};
    for (const auto& button : buttons) {
        auto* added = new QToolButton(corner);
        added->setIcon(QIcon::fromTheme(QLatin1String(button.theme), bar.style()->standardIcon(button.fallback)));
        added->setAutoRaise(true);
        added->setFixedSize(side, side);
        added->setIconSize(QSize(side, side) * 2 / 3);
        row->addWidget(added);
    }
    bar.setCornerWidget(corner, Qt::TopRightCorner);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.quantavo.Quantavo-48.png")));
    QMainWindow window;
    auto* panel = new QWidget(&window);
    auto* layout = new QVBoxLayout(panel);
    for (int box = 0; box < 2; ++box) {
        auto* frame = new QGroupBox(panel);
        auto* inside = new QVBoxLayout(frame);
        inside->addWidget(new QLineEdit(frame));
        layout->addWidget(frame);
        auto* units = new QComboBox(panel);
        units->addItems({"foot", "inch", "meter", "mile (statute)", "yard"});
        layout->addWidget(units);
    }
    auto* buttons = new QHBoxLayout;
    for (const char* caption : {"&Convert", "C&lear", "S&wap", "E&xit"}) {
        buttons->addWidget(new QPushButton(QString::fromLatin1(caption), panel));
    }
    for (const auto picture : {QStyle::SP_TitleBarShadeButton, QStyle::SP_TitleBarUnshadeButton,
                               QStyle::SP_DialogSaveButton, QStyle::SP_FileDialogDetailedView}) {
        auto* button = new QToolButton(panel);
        button->setIcon(window.style()->standardIcon(picture));
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    window.setCentralWidget(panel);
    AddMenus(*window.menuBar());
    AddCornerButtons(*window.menuBar());
    window.setWindowTitle("bare");
    window.show();
    return app.exec();
}
