// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/settings/dfrmPrefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <string>

#include "converter/engine/Format.h"
#include "converter/system/qt/AccessKeys.h"
#include "converter/system/qt/ColorChooser.h"
#include "converter/system/qt/FitText.h"

namespace quantavo {

namespace {

// Builds the Preferences dialog and carries values between its controls and the committed
// preferences. Each showing, and a cancel, copies the committed state into the controls. After
// that a change touches the sample read-out alone, except that a new format also goes to the
// shared Conversion at once. Confirming hands colours and boldness to the host, stores the texts
// in committed_ and has the host convert a non-empty result again. The sample itself holds the
// chosen colours and boldness, and Commit reads them back from it.
constexpr int kHelpTopic = 5460;
constexpr DialogFrame kFrame{"dfrmPrefs", "Preferences", 5520, 4875, kHelpTopic};
constexpr std::string_view kSampleValue = "123.1234567890";
constexpr int kFrameWidth = 3900;
constexpr int kFramePadding = 105;

constexpr platform::ButtonRow kButtons[] = {{"OK", 210}, {"Cancel", 630}, {"Help", 1050}};

template <typename Control>
Control* NewControl(QWidget* parent, const QString& objectName, const QString& caption) {
    auto* control = new Control(caption, parent);
    control->setObjectName(objectName);
    control->setAccessibleName(platform::WithoutAccessKeys(caption));
    return control;
}

QGroupBox* NewFrame(QWidget* parent, const QString& objectName, const QString& title, int left, int top, int width,
                    int height) {
    auto* frame = NewControl<QGroupBox>(parent, objectName, title);
    platform::PlaceInTwips(*frame, left, top, width, height);
    return frame;
}

// Stored as a number because ClearOnUnitChange and ClearOnUnitSwap read their texts with
// ReadsAsInt: "True" would hold no number for them and give the key's default.
const char* CheckText(const QCheckBox& box) { return box.isChecked() ? "1" : "0"; }

}  // namespace

// conversion and committed are kept as references and the colour chooser captures help, so all
// three must outlive the dialog.
dfrmPrefs::dfrmPrefs(Conversion& conversion, CommittedPreferences& committed, WindowCoordination& coordination,
                     platform::IHelp& help, QWidget* parent)
    : ConverterDialog(kFrame, coordination, help, parent),
      conversion_(conversion),
      committed_(committed),
      chooseColor_([&help](const QColor& initial, QWidget* owner) {
          return platform::ChooseColor(initial, owner, help, kHelpTopic);
      }) {
    BuildControls();
}

void dfrmPrefs::BuildControls() {
    BuildReadoutFrames();
    BuildFormatAndOptionFrames();
    AddCommandButtons(4200, kButtons);
}

void dfrmPrefs::BuildReadoutFrames() {
    auto* sample = NewFrame(this, QStringLiteral("fraSample"), QStringLiteral("Readout Sample"), 105, 105, 3900, 855);
    txtReadout_ = new QLineEdit(sample);
    txtReadout_->setObjectName(QStringLiteral("txtReadout"));
    txtReadout_->setAccessibleName(QStringLiteral("Readout Sample"));
    txtReadout_->setReadOnly(true);
    txtReadout_->setFocusPolicy(Qt::ClickFocus);  // shown, never changed: Tab passes it by
    platform::PlaceInTwips(*txtReadout_, 210, 315, 3480, 330);

    auto* settings = NewFrame(this, QStringLiteral("fraReadSettings"), QStringLiteral("Readout Settings"), 105, 1155,
                              3900, 1275);
    const QPalette::ColorRole roles[] = {QPalette::Text, QPalette::Base};
    const char* colorCaptions[] = {"Font Color...", "Background Color..."};
    const int colorLefts[] = {210, 1995};
    for (int i = 0; i < 2; ++i) {
        auto* button = NewControl<QPushButton>(settings, QStringLiteral("cmdColor%1").arg(i),
                                               QString::fromLatin1(colorCaptions[i]));
        platform::PlaceInTwips(*button, colorLefts[i], 315, 1695, 330);
        // The role is copied into the lambda, since roles and i are gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, role = roles[i]] { ChooseSampleColor(role); });
        cmdColor_.at(static_cast<std::size_t>(i)) = button;
    }
    const char* boldCaptions[] = {"Normal Font", "Bold Font"};
    const int boldLefts[] = {420, 2310};
    // The first option may grow to 2310 - 105 = 2205 twips, which leaves it 1785 from its left
    // edge at 420. The second may grow to 3900 - 105 = 3795, which leaves it 1485 from 2310.
    const int boldRoom[] = {boldLefts[1] - kFramePadding, kFrameWidth - kFramePadding};  // right edges
    for (int i = 0; i < 2; ++i) {
        auto* option = NewControl<QRadioButton>(settings, QStringLiteral("optFontBold%1").arg(i),
                                                QString::fromLatin1(boldCaptions[i]));
        platform::PlaceInTwips(*option, boldLefts[i], 840, 1170, 225);
        platform::WidenToText(*option, boldRoom[i] - boldLefts[i]);
        optFontBold_.at(static_cast<std::size_t>(i)) = option;
    }
    // Checked before the connection below exists, so the handler does not run for it and the focus
    // policies need the direct call that follows.
    optFontBold_[0]->setChecked(true);
    KeepTabOnCheckedFontOption();
    // One connection serves both options: buttons with the same parent exclude each other, so
    // choosing either one toggles the bold one.
    connect(optFontBold_[1], &QRadioButton::toggled, this, [this](bool bold) {
        QFont font = txtReadout_->font();
        font.setBold(bold);
        txtReadout_->setFont(font);
        KeepTabOnCheckedFontOption();
    });
}

void dfrmPrefs::BuildFormatAndOptionFrames() {
    auto* format = NewFrame(this, QStringLiteral("fraFormat"), QStringLiteral("Result Accuracy Format"), 105, 2625,
                            3900, 855);
    cboFormat_ = new QComboBox(format);
    cboFormat_->setObjectName(QStringLiteral("cboFormat"));
    cboFormat_->setAccessibleName(format->title());
    {
        // Filling the list selects its first entry; only the settings load chooses the format.
        const QSignalBlocker quiet(cboFormat_);
        for (const AccuracyFormat& entry : kAccuracyFormats) {
            cboFormat_->addItem(QString::fromUtf8(entry.caption.data(), static_cast<qsizetype>(entry.caption.size())));
        }
    }
    cboFormat_->setGeometry(platform::TwipsToPixels(210), platform::TwipsToPixels(315), platform::TwipsToPixels(3480),
                            cboFormat_->sizeHint().height());
    // Connected after the list is filled. Qt emits this for a changed index only, so choosing the
    // entry that is already selected does not arrive here.
    connect(cboFormat_, &QComboBox::currentIndexChanged, this, [this] { cboFormat_Click(); });

    auto* options = NewFrame(this, QStringLiteral("fraCalcOpt"), QStringLiteral("Calculation Options"), 105, 3675, 3900,
                             1065);
    chkClearUnitChg_ = NewControl<QCheckBox>(options, QStringLiteral("chkClearUnitChg"),
                                             QStringLiteral("Clear converter with unit type change"));
    platform::PlaceInTwips(*chkClearUnitChg_, 210, 315, 3060, 330);
    platform::WidenToText(*chkClearUnitChg_, kFrameWidth - kFramePadding - 210);
    chkClearSwapChg_ = NewControl<QCheckBox>(options, QStringLiteral("chkClearSwapChg"),
                                             QStringLiteral("Clear converter with unit type swap"));
    platform::PlaceInTwips(*chkClearSwapChg_, 210, 630, 3060, 330);
    platform::WidenToText(*chkClearSwapChg_, kFrameWidth - kFramePadding - 210);
}

// Changes a copy of the present palette, so its other roles stay as they are. Both colours are
// always set; a caller that changes one passes the present value of the other.
void dfrmPrefs::SetSampleColors(const QColor& fore, const QColor& back) {
    QPalette palette = txtReadout_->palette();
    palette.setColor(QPalette::Text, fore);
    palette.setColor(QPalette::Base, back);
    txtReadout_->setPalette(palette);
}

// Only checks the option. The toggled handler then sets the sample's font, which is where
// SampleBold reads the answer.
void dfrmPrefs::SetSampleBold(bool bold) { optFontBold_[bold ? 1 : 0]->setChecked(true); }

void dfrmPrefs::SetClearChecks(int clearUnitChange, int clearUnitSwap) {
    chkClearUnitChg_->setChecked(clearUnitChange != 0);
    chkClearSwapChg_->setChecked(clearUnitSwap != 0);
}

// An index outside the list is ignored and leaves the selection as it was. Otherwise
// cboFormat_Click runs exactly once, either called directly or through the signal of the changed
// index.
void dfrmPrefs::SelectFormat(int index) {
    if (index < 0 || index >= kAccuracyFormatCount) {
        return;
    }
    if (cboFormat_->currentIndex() == index) {
        cboFormat_Click();  // a selection of the same entry still applies its pattern
    } else {
        cboFormat_->setCurrentIndex(index);
    }
}

int dfrmPrefs::SelectedFormat() const { return cboFormat_->currentIndex(); }

QColor dfrmPrefs::SampleForeColor() const { return txtReadout_->palette().color(QPalette::Text); }
QColor dfrmPrefs::SampleBackColor() const { return txtReadout_->palette().color(QPalette::Base); }
bool dfrmPrefs::SampleBold() const { return txtReadout_->font().bold(); }

void dfrmPrefs::cboFormat_Click() {
    const int index = SelectedFormat();
    // Qt gives -1 when nothing is selected; the pattern and the sample then stay unchanged.
    if (index < 0 || index >= kAccuracyFormatCount) {
        return;
    }
    // The pattern is set first because the sample is formatted with what ResultFormat returns
    // afterwards. This changes the shared Conversion before the user confirms; ShowCommittedState
    // puts the committed format back through SelectFormat.
    conversion_.SelectAccuracyFormat(index);
    txtReadout_->setText(QString::fromStdString(FormatResult(kSampleValue, conversion_.ResultFormat())));
}

void dfrmPrefs::Confirm() {
    Commit();
    HideAndReturnBand(QDialog::Accepted);
    // Without a host the preferences are still committed. An empty result stays empty, as there is
    // nothing to show in the new format.
    if (host_ != nullptr && !host_->ResultIsEmpty()) {
        host_->Convert();
    }
}

void dfrmPrefs::Commit() {
    const bool bold = SampleBold();
    if (host_ != nullptr) {
        // The colours go to the host alone, for committed_ has no field for them;
        // ShowCommittedState asks the host for them again.
        host_->ApplyReadout(SampleForeColor(), SampleBackColor(), bold);
    }
    committed_.FontBold = BooleanText(bold);
    committed_.ClrUnitChg = CheckText(*chkClearUnitChg_);
    committed_.ClrSwapChg = CheckText(*chkClearSwapChg_);
    // Stored as the list index in decimal, which AccuracyIndex reads back: the fourth entry
    // becomes "3".
    committed_.AccFormat = std::to_string(SelectedFormat());
}

void dfrmPrefs::ShowCommittedState() {
    if (host_ != nullptr) {
        SetSampleColors(host_->ReadoutForeColor(), host_->ReadoutBackColor());
    }
    SetSampleBold(committed_.Bold());
    SetClearChecks(committed_.ClearOnUnitChange(), committed_.ClearOnUnitSwap());
    // Runs cboFormat_Click even when the entry is already selected, so the Conversion and the
    // sample text follow the committed format in either case.
    SelectFormat(committed_.AccuracyIndex());
}

void dfrmPrefs::ChooseSampleColor(QPalette::ColorRole role) {
    const QColor initial = txtReadout_->palette().color(role);
    const std::optional<QColor> chosen = chooseColor_(initial, this);
    // A cancelled colour dialog leaves both sample colours alone.
    if (!chosen) {
        return;
    }
    if (role == QPalette::Text) {
        SetSampleColors(*chosen, SampleBackColor());
    } else {
        SetSampleColors(SampleForeColor(), *chosen);
    }
}

// Tab enters the font choice at the chosen option; the arrow keys still move between the two.
void dfrmPrefs::KeepTabOnCheckedFontOption() {
    for (QRadioButton* option : optFontBold_) {
        // StrongFocus takes Tab and clicks, ClickFocus takes clicks only. The policies depend on
        // the checked state, so this must run again after each change of it.
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void dfrmPrefs::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Loading the committed state then would discard choices the user has not confirmed
    // yet.
    if (!event->spontaneous()) {
        ShowCommittedState();
    }
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        cmdColor_[0]->setFocus();  // each showing starts at the first control the user acts on
    }
}

}  // namespace quantavo
