// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/about/frmAbout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>

#include "converter/about/AboutTexts.h"
#include "converter/engine/Product.h"

namespace quantavo {

namespace {

// Lays out the about dialog in twips and fills it once, during construction, from the system
// facts. BuildControls creates the controls with placeholder texts and empty bars, the constructor
// then adds the product texts, and GatherSystemInformation replaces the placeholders with what the
// facts report. Value labels get their text through SetValueText, which measures the label, so a
// label needs its font and geometry before its text. The information panel has seven rows, and a
// row index ties a caption to its value label or bar.
constexpr int kWindowWidth = 6330;
constexpr int kWindowHeight = 5520;
constexpr int kInfoLeft = 240;
constexpr int kInfoTop = 1320;
constexpr int kInfoWidth = 5850;
constexpr int kRowHeight = 405;
constexpr int kValueLeft = 2280;
constexpr int kLogoSize = 720;

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString Joined(std::string_view before, std::string_view middle, std::string_view after) {
    return Text(before) + Text(middle) + Text(after);
}

// A rule with a double arrow above it: measuring and converting.
QPixmap LogoPicture(int size, qreal ratio) {
    // The pixmap holds device pixels, while the ratio set on it lets the painter work in logical
    // ones: size 48 at ratio 1.5 allocates 72 by 72 pixels.
    QPixmap picture(QSize(size, size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing uses a grid of twelve units, so it scales with the size.
    const qreal unit = size / 12.0;
    painter.setPen(QPen(QColor(0, 0, 128), unit * 0.4));
    painter.setBrush(QColor(255, 224, 96));
    painter.drawRoundedRect(QRectF(unit, unit * 6.5, unit * 10, unit * 3.5), unit * 0.5, unit * 0.5);
    for (int tick = 0; tick <= 8; ++tick) {
        const qreal x = unit * (2 + tick);
        // Nine ticks stand one unit apart, at 2 to 10; the even ones are two units long and the
        // odd ones one.
        painter.drawLine(QPointF(x, unit * 6.5), QPointF(x, unit * (tick % 2 == 0 ? 8.5 : 7.5)));
    }
    QPainterPath arrow;
    arrow.moveTo(unit * 1.5, unit * 3.5);
    arrow.lineTo(unit * 3.5, unit * 1.5);
    arrow.lineTo(unit * 3.5, unit * 5.5);
    arrow.closeSubpath();
    arrow.moveTo(unit * 10.5, unit * 3.5);
    arrow.lineTo(unit * 8.5, unit * 1.5);
    arrow.lineTo(unit * 8.5, unit * 5.5);
    arrow.closeSubpath();
    painter.setBrush(QColor(0, 128, 0));
    painter.setPen(Qt::NoPen);
    painter.drawPath(arrow);
    // The shaft runs from 3.4 to 8.6 units and so overlaps the arrowheads, whose bases lie at 3.5
    // and 8.5, leaving no gap at the joins.
    painter.fillRect(QRectF(unit * 3.4, unit * 3, unit * 5.2, unit), QColor(0, 128, 0));
    return picture;
}

// The parent widget owns the new label and deletes it; callers keep a plain pointer.
QLabel* MakeLabel(QWidget& parent, const QString& name, const QString& text, const QRect& at) {
    auto* label = new QLabel(text, &parent);
    label->setObjectName(name);
    label->setGeometry(at);
    return label;
}

QProgressBar* MakeBar(QWidget& parent, const char* name, const QString& accessible, const QRect& at) {
    auto* bar = new QProgressBar(&parent);
    bar->setObjectName(QLatin1String(name));
    bar->setAccessibleName(accessible);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);  // empty until the heap information fills it
    bar->setGeometry(at);
    return bar;
}

// The text is switched on even for 0 percent, which tells a measured zero from a bar that was
// never filled. QProgressBar ignores a value outside its range of 0 to 100.
void FillBar(QProgressBar& bar, int percent) {
    bar.setValue(percent);
    bar.setTextVisible(true);
}

}  // namespace

// BuildControls must run first because the lines after it write through pnlMain_ and lblThanks_.
// The facts are queried last, so the caption and product texts are already set when the events are
// processed there.
frmAbout::frmAbout(platform::ISystemFacts& facts, WindowCoordination& coordination, platform::IHelp& help,
                   QWidget* parent)
    : ConverterDialog({"frmAbout", "", kWindowWidth, kWindowHeight, kAboutHelpTopic}, coordination, help, parent),
      facts_(facts) {
    BuildControls();
    setWindowTitle(Joined(kAboutCaptionPrefix, kProductName, kAboutCaptionSuffix));
    setAccessibleName(windowTitle());
    pnlMain_->setText(Text(kProductName) + QLatin1Char(' ') + Text(kVersion));
    pnlMain_->setAccessibleName(pnlMain_->text());
    lblThanks_->setText(Joined(kThanksPrefix, kProductName, kThanksSuffix));
    GatherSystemInformation();
}

void frmAbout::BuildControls() {
    // Takes the dialog's rectangle as it is now, so the dialog must already have its size.
    pnlMain_ = MakeLabel(*this, QStringLiteral("pnlMain"), {}, rect());
    pnlMain_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlMain_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pnlMain_->setMargin(platform::TwipsToPixels(330));
    QFont title = platform::DesktopFont(16);
    title.setBold(true);
    pnlMain_->setFont(title);

    auto* imgLogo = MakeLabel(*pnlMain_, QStringLiteral("imgLogo"), {},
                              platform::TwipsRect(360, 240, kLogoSize, kLogoSize));
    imgLogo->setPixmap(LogoPicture(imgLogo->width(), devicePixelRatio()));
    imgLogo->setAccessibleName(QStringLiteral("Quantavo logo"));

    auto* fraInfo = new QFrame(pnlMain_);
    fraInfo->setObjectName(QStringLiteral("fraInfo"));
    fraInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Child widgets inherit the panel's bold title font, so the frame gets the dialog's own font
    // back, and the captions, values and bars inside it inherit that. The thanks label and the
    // button need the same reset.
    fraInfo->setFont(font());
    platform::PlaceInTwips(*fraInfo, kInfoLeft, kInfoTop, kInfoWidth, 7 * kRowHeight + 240);
    // Rows start every 405 twips and are 345 high, which leaves 60 between them; row 2 starts at
    // 930.
    const auto row = [](int index, int left, int width) {
        return platform::TwipsRect(left, 120 + index * kRowHeight, width, kRowHeight - 60);
    };
    // The captions must exist before the values and bars, which read their accessible texts from
    // them. lblMisc_ and kInformationCaptions must keep the same length and order.
    for (std::size_t index = 0; index < lblMisc_.size(); ++index) {
        lblMisc_[index] = MakeLabel(*fraInfo, QStringLiteral("lblMisc%1").arg(index), Text(kInformationCaptions[index]),
                                    row(static_cast<int>(index), 120, kValueLeft - 180));
    }
    const int valueWidth = kInfoWidth - kValueLeft - 120;
    // The label is placed in its row before SetValueText, which cuts the text to the label's
    // width. The caption becomes the accessible description, so a screen reader can tell what the
    // value belongs to.
    const auto value = [&](int index, const char* name, std::string_view design) {
        QLabel* label = MakeLabel(*fraInfo, QLatin1String(name), {}, row(index, kValueLeft, valueWidth));
        SetValueText(*label, Text(design));
        label->setAccessibleDescription(lblMisc_[static_cast<std::size_t>(index)]->text());
        return label;
    };
    lblWinVer_ = value(0, "lblWinVer", kVersionDesignText);
    lblWinMode_ = value(1, "lblWinMode", kModeDesignText);
    lblCPU_ = value(2, "lblCPU", kCpuDesignText);
    lblMathCo_ = value(3, "lblMathCo", "");
    lblTotalFreeMem_ = value(4, "lblTotalFreeMem", "");
    pnlFreeUser_ = MakeBar(*fraInfo, "pnlFreeUser", lblMisc_[5]->text(), row(5, kValueLeft, valueWidth));
    pnlFreeGDI_ = MakeBar(*fraInfo, "pnlFreeGDI", lblMisc_[6]->text(), row(6, kValueLeft, valueWidth));

    lblThanks_ = MakeLabel(*pnlMain_, QStringLiteral("lblThanks"), {}, platform::TwipsRect(kInfoLeft, 4680, 4440, 300));
    lblThanks_->setFont(font());

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), pnlMain_);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setAccessibleName(QStringLiteral("OK"));
    cmdOK_->setFont(font());
    cmdOK_->setDefault(true);  // Enter; Esc is the dialog's own cancel
    platform::PlaceInTwips(*cmdOK_, 4920, 4620, 1170, 390);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(DialogButton::OK); });
}

void frmAbout::SetValueText(QLabel& label, const QString& text) {
    const QFontMetrics metrics(label.font());
    // The cut is worked out once for the present width and font; a later change of either needs
    // another call.
    label.setText(metrics.elidedText(text, Qt::ElideRight, label.width()));
    label.setToolTip(text);
    label.setAccessibleName(text);
}

// The tests run in their fixed order; a later one overrides an earlier one, and a value not
// found leaves the design text.
void frmAbout::GatherSystemInformation() {
    // Qt keeps override cursors on a stack, so this call needs its matching restoreOverrideCursor
    // at the end; a new early return in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The box paints before the queries; no input is taken meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const std::uint16_t version = facts_.GetVersion();
    const std::uint32_t flags = facts_.GetWinFlags();
    const auto has = [flags](std::uint32_t flag) { return (flags & flag) != 0; };

    SetValueText(*lblWinVer_, Text(WindowsVersionText(version, has(platform::WF_WINNT))));
    if (const std::string name = facts_.SystemName(); !name.empty()) {
        SetValueText(*lblWinVer_, Text(name));  // this machine's own words for it
    }
    // With neither mode flag set the placeholder stays; with both set the label ends as Enhanced.
    if (has(platform::WF_STANDARD)) {
        SetValueText(*lblWinMode_, Text(kStandardMode));
    }
    if (has(platform::WF_ENHANCED)) {
        SetValueText(*lblWinMode_, Text(kEnhancedMode));
    }
    if (has(platform::WF_CPU286)) {
        SetValueText(*lblCPU_, Text(kCpu286));
    }
    if (has(platform::WF_CPU386)) {
        SetValueText(*lblCPU_, Text(kCpu386));
    }
    if (has(platform::WF_CPU486)) {
        SetValueText(*lblCPU_, Text(kCpu486));
    }
    // A processor name replaces whatever the flags chose; an empty one keeps that choice.
    if (const std::string name = facts_.ProcessorName(); !name.empty()) {
        SetValueText(*lblCPU_, Text(name));
    }
    SetValueText(*lblMathCo_, Text(has(platform::WF_80x87) ? kPresent : kNotPresent));
    SetValueText(*lblTotalFreeMem_, Text(FreeMemoryText(facts_.GetFreeSpace())));

    // Lets the filled labels paint before the heap query starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (static_cast<std::int16_t>(version) >= kHeapInfoVersion) {
        platform::SystemHeapInfo heap;
        heap.dwSize = 12;
        // A failed query leaves both bars at 0 with their text hidden.
        if (facts_.QuerySystemHeapInfo(heap)) {
            FillBar(*pnlFreeUser_, heap.wUserFreePercent);
            FillBar(*pnlFreeGDI_, heap.wGDIFreePercent);
        }
    }
    QApplication::restoreOverrideCursor();
}

}  // namespace quantavo
