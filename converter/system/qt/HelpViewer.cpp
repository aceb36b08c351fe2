// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/HelpViewer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "converter/system/qt/AccessKeys.h"
#include "converter/system/qt/HelpFile.h"
#include "converter/system/qt/HelpPages.h"
#include "platform/qt/ScreenPlacement.h"
#include "converter/system/qt/Twips.h"

namespace platform {

namespace {

// Serves the help file's pages and the viewer's own pages to the text browser.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {}
    void SetHelpFile(const HelpFile* file) { file_ = file; }

    QVariant loadResource(int type, const QUrl& name) override {
        if (name == UsingHelpUrl()) {
            return UsingHelpPage();
        }
        if (file_ != nullptr && name.scheme() == QLatin1String("qthelp")) {
            return file_->PageData(name);
        }
        return QTextBrowser::loadResource(type, name);
    }

private:
    const HelpFile* file_ = nullptr;
};

QPushButton* AddButton(QLayout& row, const QString& caption, const char* objectName) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(WithoutAccessKeys(caption));
    row.addWidget(button);
    return button;
}

// The help window: buttons on top, the keyword search on the left, the topic on the right.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(std::function<void()> showContents) : showContents_(std::move(showContents)) {
        setObjectName(QStringLiteral("HelpWindow"));
        setAccessibleName(QStringLiteral("Help"));
        const QString appName = QGuiApplication::applicationDisplayName();
        setWindowTitle(appName.isEmpty() ? QStringLiteral("Help") : appName + QStringLiteral(" Help"));
        resize(TwipsSize(10800, 7200));
        BuildControls();
    }

    void ShowTopic(const QUrl& url) { browser_->setSource(url); }
    void ShowMessage(const QString& title, const QString& text) { browser_->setHtml(MessagePage(title, text)); }
    void ShowUsingHelp() { browser_->setSource(UsingHelpUrl()); }

    void StartSearch() {
        keyword_->clear();
        FilterKeywords(QString());
        keyword_->setFocus();
    }

    // Null while the help file cannot be read: the search then offers nothing.
    void SetHelpFile(const HelpFile* file) {
        file_ = file;
        browser_->SetHelpFile(file);
        QHelpIndexModel* index = file ? file->engine()->indexModel() : nullptr;
        keywords_->setModel(index);
        keyword_->setEnabled(index != nullptr);
        keywords_->setEnabled(index != nullptr);
        if (index != nullptr) {
            connect(index, &QHelpIndexModel::indexCreated, this, [this] { FilterKeywords(keyword_->text()); });
            if (!index->isCreatingIndex() && index->rowCount() == 0) {
                index->createIndex(QString());
            }
        }
    }

    void BringUp(QWidget* owner) {
        FollowModalWindow();
        if (!placed_) {
            PlaceOnScreenOf(owner);
            placed_ = true;
        }
        show();
        raise();
        activateWindow();
    }

protected:
    // The modal window help was opened from is closing: help stays open on its own.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            MoveUnder(nullptr);
        }
        return QWidget::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    void BuildControls() {
        auto* buttons = new QHBoxLayout;
        connect(AddButton(*buttons, QStringLiteral("&Contents"), "cmdHelpContents"), &QPushButton::clicked, this,
                [this] { showContents_(); });
        connect(AddButton(*buttons, QStringLiteral("&Search"), "cmdHelpSearch"), &QPushButton::clicked, this,
                [this] { StartSearch(); });
        auto* back = AddButton(*buttons, QStringLiteral("&Back"), "cmdHelpBack");
        connect(AddButton(*buttons, QStringLiteral("&Using Help"), "cmdHelpUsing"), &QPushButton::clicked, this,
                [this] { ShowUsingHelp(); });
        buttons->addStretch();

        keyword_ = new QLineEdit;
        keyword_->setObjectName(QStringLiteral("txtHelpKeyword"));
        keyword_->setAccessibleName(QStringLiteral("Keyword"));
        keyword_->setPlaceholderText(QStringLiteral("Type a word"));
        keywords_ = new QListView;
        keywords_->setObjectName(QStringLiteral("lstHelpKeywords"));
        keywords_->setAccessibleName(QStringLiteral("Keywords"));
        keywords_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto* keywordLabel = new QLabel(QStringLiteral("&Keyword:"));
        keywordLabel->setBuddy(keyword_);

        auto* searchPanel = new QWidget;
        auto* searchLayout = new QVBoxLayout(searchPanel);
        searchLayout->setContentsMargins(0, 0, 0, 0);
        searchLayout->addWidget(keywordLabel);
        searchLayout->addWidget(keyword_);
        searchLayout->addWidget(keywords_);

        browser_ = new HelpBrowser(this);
        browser_->setObjectName(QStringLiteral("txtHelpTopic"));
        browser_->setAccessibleName(QStringLiteral("Help topic"));
        browser_->setOpenExternalLinks(false);
        back->setEnabled(false);
        connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);

        auto* splitter = new QSplitter;
        splitter->addWidget(searchPanel);
        splitter->addWidget(browser_);
        splitter->setStretchFactor(1, 3);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(splitter);

        connect(keyword_, &QLineEdit::textEdited, this, &HelpWindow::FilterKeywords);
        connect(keyword_, &QLineEdit::returnPressed, this, [this] { OpenKeyword(keywords_->currentIndex()); });
        connect(keywords_, &QListView::activated, this, &HelpWindow::OpenKeyword);
    }

    void FilterKeywords(const QString& text) {
        auto* index = qobject_cast<QHelpIndexModel*>(keywords_->model());
        if (index != nullptr) {
            keywords_->setCurrentIndex(index->filter(text));
        }
    }

    void OpenKeyword(const QModelIndex& item) {
        if (file_ == nullptr || !item.isValid()) {
            return;
        }
        const QList<HelpTopic> topics = file_->TopicsForKeyword(item.data().toString());
        if (!topics.isEmpty()) {
            ShowTopic(topics.front().url);
        }
    }

    // A modal dialog blocks every window but its own: while one is open, help becomes one of its
    // windows so that it can be read and scrolled beside it.
    void FollowModalWindow() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == this || modal == parentWidget()) {
            return;
        }
        if (parentWidget() != nullptr) {
            parentWidget()->removeEventFilter(this);
        }
        MoveUnder(modal);
        modal->installEventFilter(this);
    }

    void MoveUnder(QWidget* parent) {
        const QRect frame = geometry();
        const bool wasVisible = isVisible();
        setParent(parent, Qt::Window);
        setGeometry(frame);
        setVisible(wasVisible);
    }

    void PlaceOnScreenOf(QWidget* owner) {
        if (owner != nullptr && owner->screen() != nullptr) {
            setScreen(owner->screen());
        }
        CenterOnScreen(*this);
    }

    std::function<void()> showContents_;
    const HelpFile* file_ = nullptr;
    QLineEdit* keyword_ = nullptr;
    QListView* keywords_ = nullptr;
    HelpBrowser* browser_ = nullptr;
    bool placed_ = false;
};

}  // namespace

struct HelpViewer::Impl {
    int contentsContext = 0;
    QWidget* owner = nullptr;
    QString helpFile;
    std::unique_ptr<HelpFile> file;
    std::unique_ptr<HelpWindow> window;

    // The file is opened at the first help call and again after a failure, so help installed
    // while the program runs is found.
    HelpWindow& Window(HelpViewer& viewer) {
        if (!window) {
            window = std::make_unique<HelpWindow>([this, &viewer] { viewer.HelpContext(contentsContext); });
        }
        if (!file || file->state() != HelpFile::State::Open || file->path() != QFileInfo(helpFile).absoluteFilePath()) {
            window->SetHelpFile(nullptr);
            file = std::make_unique<HelpFile>(helpFile);
            window->SetHelpFile(file->state() == HelpFile::State::Open ? file.get() : nullptr);
        }
        return *window;
    }

    // Says in the window why the file cannot be used; false then.
    bool ReportUnusableFile(HelpWindow& shown) const {
        const QString name = QDir::toNativeSeparators(file->path());
        switch (file->state()) {
        case HelpFile::State::Open: return false;
        case HelpFile::State::Missing:
            shown.ShowMessage(QStringLiteral("Help file not found"),
                              QStringLiteral("The help file %1 could not be found.").arg(name));
            return true;
        case HelpFile::State::Unreadable:
            shown.ShowMessage(QStringLiteral("Help file unreadable"),
                              QStringLiteral("The help file %1 could not be read: %2").arg(name, file->problem()));
            return true;
        }
        return true;
    }
};

HelpViewer::HelpViewer(int contentsContext) : impl_(std::make_unique<Impl>()) {
    impl_->contentsContext = contentsContext;
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::HelpInit(QWidget* owner, const QString& helpFile) {
    impl_->owner = owner;
    impl_->helpFile = helpFile;
}

void HelpViewer::HelpContext(int contextNumber) {
    HelpWindow& window = impl_->Window(*this);
    if (!impl_->ReportUnusableFile(window)) {
        const QList<HelpTopic> topics = impl_->file->TopicsForContext(contextNumber);
        if (topics.isEmpty()) {
            window.ShowMessage(QStringLiteral("Topic not found"),
                               QStringLiteral("The help file has no topic for context number %1.").arg(contextNumber));
        } else {
            window.ShowTopic(topics.front().url);
        }
    }
    window.BringUp(impl_->owner);
}

void HelpViewer::HelpSearch() {
    HelpWindow& window = impl_->Window(*this);
    if (!impl_->ReportUnusableFile(window)) {
        window.StartSearch();
    }
    window.BringUp(impl_->owner);
}

void HelpViewer::HelpOnHelp() {
    HelpWindow& window = impl_->Window(*this);
    window.ShowUsingHelp();
    window.BringUp(impl_->owner);
}

void HelpViewer::HelpQuit() {
    if (impl_->window) {
        impl_->window->close();
    }
}

}  // namespace platform
