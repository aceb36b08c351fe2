// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <QWidget>

#include "setup/flow/SetupDialog.h"

class QLabel;
class QPushButton;

namespace setup::flow {

// The percentage the bar shows: rounded, and short of 0% and 100% unless exact, so that a
// bar never claims to be done before the end, nor not begun after the start.
QString ProgressPercentText(double fraction, bool exact);

// picStatus: the percentage centred on white, the part done in dark blue with the text
// turned white where the blue covers it.
class ProgressPicture : public QWidget {
public:
    explicit ProgressPicture(QWidget* parent);
    void ShowProgress(double fraction, bool exact);
    [[nodiscard]] double Fraction() const { return fraction_; }
    [[nodiscard]] const QString& PercentText() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] QSize sizeHint() const override { return {320, 24}; }

private:
    double fraction_ = 0;
    QString text_;
};

// The copy dialog, not modal: the file being installed and the bar; Cancel asks to exit.
class frmCopy : public SetupDialog {
public:
    frmCopy(ISetupUi& ui, const std::string& setupTitle, QWidget* parent);
    void ShowDestinationFile(const QString& path);
    ProgressPicture& Progress() { return *picStatus_; }

private:
    QLabel* lblDestFile_;
    ProgressPicture* picStatus_;
    QPushButton* cmdExit_;
};

}  // namespace setup::flow
