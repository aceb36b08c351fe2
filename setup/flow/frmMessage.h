// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <QDialog>

class QLabel;

namespace setup::flow {

// The status window shown while setup works ("checking for disk space...").
class frmMessage : public QDialog {
public:
    explicit frmMessage(QWidget* parent);
    void ShowText(const QString& text);
    [[nodiscard]] QString Text() const;

private:
    QLabel* imgMsg_;
    QLabel* lblMsg_;
};

}  // namespace setup::flow
