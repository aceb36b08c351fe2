#include "converter/system/qt/PrintHelp.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <string>

namespace platform {

namespace {

IPrintHelp* linkedPrintHelp = nullptr;

constexpr const char* kModuleFile = "libquantavo-printhelp.so";
constexpr const char* kModuleEntry = "quantavo_print_help";
constexpr const char* kUnavailableTitle = "Quantavo";

// Beside the program in a build tree; in the package's library folder once installed.
QString ModulePath() {
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(QLatin1String(kModuleFile));
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    return QDir::cleanPath(
        programDir.filePath(QStringLiteral(QUANTAVO_MODULE_DIR_FROM_PROGRAM "/") + QLatin1String(kModuleFile)));
}

struct Loaded {
    IPrintHelp* module = nullptr;
    std::string problem;
};

Loaded Load() {
    const QByteArray path = QFile::encodeName(ModulePath());
    void* handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return {nullptr, ::dlerror()};
    }
    using Entry = IPrintHelp* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kModuleEntry));
    if (entry == nullptr) {
        return {nullptr, ::dlerror()};
    }
    return {entry(), {}};
}

}  // namespace

void UseLinkedPrintHelp(IPrintHelp& printHelp) { linkedPrintHelp = &printHelp; }

IPrintHelp* PrintHelp(IMessageBox& messages) {
    // Loaded once and kept for the run: what it made may live as long as the program.
    static const Loaded loaded = linkedPrintHelp != nullptr ? Loaded{linkedPrintHelp, {}} : Load();
    if (loaded.module == nullptr) {
        messages.Show({kUnavailableTitle, "Help and printing are not available: " + loaded.problem,
                       MessageIcon::Exclamation, MessageButtons::OK});
    }
    return loaded.module;
}

OnDemandHelp::OnDemandHelp(int contentsContext, IMessageBox& messages)
    : contentsContext_(contentsContext), messages_(messages) {}

OnDemandHelp::~OnDemandHelp() = default;

void OnDemandHelp::HelpInit(QWidget* owner, const QString& helpFile) {
    owner_ = owner;
    helpFile_ = helpFile;
    if (viewer_) {
        viewer_->HelpInit(owner, helpFile);
    }
}

IHelpViewer* OnDemandHelp::Viewer() {
    if (!viewer_) {
        IPrintHelp* module = PrintHelp(messages_);
        if (module == nullptr) {
            return nullptr;
        }
        viewer_ = module->NewHelpViewer(contentsContext_);
        viewer_->HelpInit(owner_, helpFile_);
    }
    return viewer_.get();
}

void OnDemandHelp::HelpContext(int contextNumber) {
    if (IHelpViewer* viewer = Viewer()) {
        viewer->HelpContext(contextNumber);
    }
}

void OnDemandHelp::HelpSearch() {
    if (IHelpViewer* viewer = Viewer()) {
        viewer->HelpSearch();
    }
}

void OnDemandHelp::HelpOnHelp() {
    if (IHelpViewer* viewer = Viewer()) {
        viewer->HelpOnHelp();
    }
}

// Quitting help that was never shown loads nothing.
void OnDemandHelp::HelpQuit() {
    if (viewer_) {
        viewer_->HelpQuit();
    }
}

std::optional<PrintChoice> OnDemandPrintDialog::Print(QPrinter& printer, bool canPrintSelection) {
    IPrintHelp* module = PrintHelp(messages_);
    return module != nullptr ? module->DesktopPrintDialog().Print(printer, canPrintSelection) : std::nullopt;
}

bool OnDemandPrintDialog::PageSetup(QPrinter& printer) {
    IPrintHelp* module = PrintHelp(messages_);
    return module != nullptr && module->DesktopPrintDialog().PageSetup(printer);
}

QString ProgramHelpFile(const QString& fileName) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

}  // namespace platform
