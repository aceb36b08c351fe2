// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Results files: the log as Windows-1252 text, lines ended by CR LF, one more CR LF at the end.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Result.h"

namespace quantavo {

// The text: UTF-8, CR LF line breaks, without the final CR LF that every save adds. None when
// the file is not there. A file whose text (without its final CR LF) holds more than the log's
// capacity fails with EFBIG and is not read at all; anything but a plain file (a FIFO, a device)
// fails with ENODEV, a folder with EISDIR. Bare LF or CR line breaks come in as CR LF.
platform::Result<std::optional<std::string>> ReadResultsFile(const std::filesystem::path& file);

// Writes the text and one CR LF to a temporary file beside the target, flushes it to the disk
// and renames it over the target, so a failed save leaves the old file whole. A symbolic link
// keeps pointing where it did: its final target is replaced. Fails with the system's reason.
platform::Result<> WriteResultsFile(const std::filesystem::path& file, const std::string& text);

}  // namespace quantavo
