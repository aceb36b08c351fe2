// A Qt window with a line edit, two combo boxes and a list, and nothing else: how soon Qt itself
// maps a window of the converter's kind on this machine.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(&window));
    for (int list = 0; list < 2; ++list) {
        auto* units = new QComboBox(&window);
        units->addItems({"foot", "inch", "meter", "mile (statute)", "yard"});
        layout->addWidget(units);
    }
    auto* types = new QListWidget(&window);
    types->addItems({"Linear", "Area", "Volume", "Mass", "Temperature"});
    layout->addWidget(types);
    window.setWindowTitle("bare");
    window.show();
    return app.exec();
}
