// SPDX-License-Identifier: LicenseRef-Quantavo
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <system_error>

#include "converter/engine/Product.h"
#include "converter/printhelp/PrintHelp.h"
#include "platform/ModuleFile.h"

namespace quantavo {

namespace {

// Finds the print-and-help module, loads it and hands out its one IPrintHelp. PrintHelp gives the
// first existing file among Candidates to Load and keeps the pointer once that succeeds; a failure
// is not kept, so a later call searches again. SetPrintHelpModuleFile therefore has an effect only
// before the first successful load.
constexpr const char* kMissingText = "Quantavo cannot print or show help: its part for them could not be loaded.";

QString& OverrideFile() {
    static QString file;
    return file;
}

QStringList Candidates() {
    const QDir program(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(QUANTAVO_PRINT_HELP_MODULE_NAME);
    QStringList files;
    // The override only adds a first place to look. The two paths below are listed regardless, so
    // the list is never empty, which files.back() in PrintHelp relies on.
    if (!OverrideFile().isEmpty()) {
        files << OverrideFile();
    }
    files << program.filePath(name)
          << QDir::cleanPath(program.filePath(QStringLiteral(QUANTAVO_PRINT_HELP_DIR_FROM_PROGRAM "/") + name));
    return files;
}

platform::Result<IPrintHelp*> Load(const QString& file) {
    // Checked before the loader maps the file: touching a mapped page past the end of a shortened
    // file ends the process with a signal instead of returning an error.
    if (!platform::HoldsItsLoadSegments(QFile::encodeName(file).toStdString())) {
        return platform::Fail(std::make_error_code(std::errc::executable_format_error),
                              file.toStdString() + " (the file is cut short)");
    }
    // Destroying a QLibrary does not unload the library, so this local handle may go at return.
    QLibrary library(file);
    // resolve() loads the library first if needed and gives null for a failed load as well as for
    // a missing symbol; errorString() tells which.
    const auto entry = reinterpret_cast<PrintHelpEntry>(library.resolve(kPrintHelpEntry));
    if (entry == nullptr) {
        return platform::Fail(std::make_error_code(std::errc::executable_format_error),
                              file.toStdString() + " (" + library.errorString().toStdString() + ")");
    }
    return entry();  // the library stays loaded: its objects outlive any handle
}

}  // namespace

platform::Result<IPrintHelp*> PrintHelp() {
    static IPrintHelp* loaded = nullptr;
    if (loaded != nullptr) {
        return loaded;
    }
    const QStringList files = Candidates();
    for (const QString& file : files) {
        if (!QFileInfo::exists(file)) {
            continue;
        }
        auto module = Load(file);
        if (module) {
            loaded = *module;
        }
        return module;  // a module that is there but broken is reported, not passed over
    }
    // Reached only when none of the files exists; the error names the last one, the installed
    // path.
    return platform::Fail(std::make_error_code(std::errc::no_such_file_or_directory), files.back().toStdString());
}

void SetPrintHelpModuleFile(const QString& file) { OverrideFile() = file; }

IPrintHelp* PrintHelpOrTell(platform::IMessageBox& messages) {
    const auto module = PrintHelp();
    if (!module) {
        messages.Show({std::string(kProductTitle), std::string(kMissingText) + "\r\n\r\n" + module.error().Describe(),
                       platform::MessageIcon::Exclamation, platform::MessageButtons::OK});
        return nullptr;
    }
    return *module;
}

}  // namespace quantavo
