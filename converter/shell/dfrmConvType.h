#pragma once
// "Conversion Types": where the user picks the current conversion type.
#include <QDialog>
#include <array>

#include "converter/engine/Catalogue.h"
#include "converter/shell/ConverterHost.h"
#include "converter/shell/WindowCoordination.h"
#include "platform/Help.h"

class QRadioButton;
class QPushButton;
class QGroupBox;
class QLabel;

namespace quantavo {

class dfrmConvType : public QDialog {
    Q_OBJECT
public:
    dfrmConvType(Catalogue& catalogue, WindowCoordination& coordination, platform::IHelp& help,
                 QWidget* parent = nullptr);

    // The converter window attaches itself once it exists (the dialog is created first).
    void AttachHost(IConverterHost& host) { host_ = &host; }

    // Centres the dialog on the screen and shows it modally.
    void ShowModal();

    // The three buttons: 0 OK, 1 Cancel, 2 Help.
    void cmdOK_Click(int index);

    QRadioButton* optConvType(int index) const { return optConvType_.at(static_cast<std::size_t>(index)); }

protected:
    void changeEvent(QEvent* event) override;  // activation: ConvTypeDialogOpen, selection, captions
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // F1 (Enter and Esc reach OK and Cancel)
    void reject() override;  // Esc and the close box act as Cancel
    bool eventFilter(QObject* watched, QEvent* event) override;  // double-click on an option

private:
    void BuildControls();
    void OnActivated();

    Catalogue& catalogue_;
    WindowCoordination& coordination_;
    platform::IHelp& help_;
    IConverterHost* host_ = nullptr;
    std::array<QRadioButton*, kConvTypeCount> optConvType_{};
    std::array<QPushButton*, 3> cmdOK_{};
    // The activation steps run at the first activation of each showing: returning from a window
    // of the dialog's own (help) must not undo the user's choice.
    bool showingStarted_ = false;
};

}  // namespace quantavo
