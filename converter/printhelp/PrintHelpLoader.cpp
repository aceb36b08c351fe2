// SPDX-License-Identifier: LicenseRef-Quantavo
#include <elf.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <cstring>
#include <system_error>

#include "converter/engine/Product.h"
#include "converter/printhelp/PrintHelp.h"

namespace quantavo {

namespace {

constexpr const char* kMissingText = "Quantavo cannot print or show help: its part for them could not be loaded.";

QString& OverrideFile() {
    static QString file;
    return file;
}

QStringList Candidates() {
    const QDir program(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(QUANTAVO_PRINT_HELP_MODULE_NAME);
    QStringList files;
    if (!OverrideFile().isEmpty()) {
        files << OverrideFile();
    }
    files << program.filePath(name)
          << QDir::cleanPath(program.filePath(QStringLiteral(QUANTAVO_PRINT_HELP_DIR_FROM_PROGRAM "/") + name));
    return files;
}

// Whether the file holds every byte its loadable segments ask for. The dynamic loader maps a
// shorter file (a copy cut short) and the process dies of SIGBUS when it touches the rest.
bool HoldsItsSegments(const QString& file) {
    QFile elf(file);
    if (!elf.open(QIODevice::ReadOnly)) {
        return true;  // the loader says why it cannot be read
    }
    Elf64_Ehdr header{};
    if (elf.read(reinterpret_cast<char*>(&header), sizeof header) != sizeof header ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phentsize != sizeof(Elf64_Phdr)) {
        return true;  // no library of this machine's kind: the loader refuses it safely
    }
    const auto size = static_cast<Elf64_Off>(elf.size());
    for (Elf64_Half at = 0; at < header.e_phnum; ++at) {
        Elf64_Phdr segment{};
        if (!elf.seek(static_cast<qint64>(header.e_phoff + at * sizeof segment)) ||
            elf.read(reinterpret_cast<char*>(&segment), sizeof segment) != sizeof segment) {
            return false;
        }
        if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)) {
            return false;
        }
    }
    return true;
}

platform::Result<IPrintHelp*> Load(const QString& file) {
    if (!HoldsItsSegments(file)) {
        return platform::Fail(std::make_error_code(std::errc::executable_format_error),
                              file.toStdString() + " (the file is cut short)");
    }
    QLibrary library(file);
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
