// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Tiny executable images built in code: PE and NE files with a version resource and an
// ELF file with a package-metadata note.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestFiles.h"

namespace fixtures {

class Bytes {
public:
    explicit Bytes(bool bigEndian = false) : bigEndian_(bigEndian) {}

    [[nodiscard]] std::size_t size() const { return data_.size(); }
    void Resize(std::size_t size) { data_.resize(size); }
    void Put(std::size_t offset, std::uint64_t value, unsigned width) {
        if (data_.size() < offset + width) {
            data_.resize(offset + width);
        }
        for (unsigned i = 0; i < width; ++i) {
            const unsigned shift = 8 * (bigEndian_ ? width - 1 - i : i);
            data_[offset + i] = static_cast<std::byte>((value >> shift) & 0xFF);
        }
    }
    void Put16(std::size_t offset, std::uint64_t value) { Put(offset, value, 2); }
    void Put32(std::size_t offset, std::uint64_t value) { Put(offset, value, 4); }
    void Put64(std::size_t offset, std::uint64_t value) { Put(offset, value, 8); }
    void PutText(std::size_t offset, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            Put(offset + i, static_cast<unsigned char>(text[i]), 1);
        }
    }
    [[nodiscard]] const std::vector<std::byte>& data() const { return data_; }

private:
    bool bigEndian_;
    std::vector<std::byte> data_;
};

// The fixed file-version block of a version (file and product version alike).
template <typename Version>
void PutFixedBlock(Bytes& b, std::size_t at, const Version& v, std::uint32_t signature = 0xFEEF04BD) {
    b.Put32(at, signature);
    b.Put32(at + 4, 0x00010000);
    b.Put32(at + 8, (std::uint32_t{v.major} << 16) | v.minor);
    b.Put32(at + 12, (std::uint32_t{v.build} << 16) | v.revision);
    b.Put32(at + 16, (std::uint32_t{v.major} << 16) | v.minor);
    b.Put32(at + 20, (std::uint32_t{v.build} << 16) | v.revision);
    b.Put32(at + 36, v.fileType);
    b.Resize(std::max(b.size(), at + 52));
}

struct PeVersion {
    std::uint16_t major = 1, minor = 0, build = 0, revision = 0;
    std::uint32_t fileType = 1;  // 1 application, 2 library
    bool pe32Plus = false;
    bool namedTypeFirst = false;  // a named resource type ahead of the version type
};

// DOS stub, PE header, one ".rsrc" section holding type 16 / id 1 / language 0x409 and a
// VS_VERSIONINFO block with the fixed file-version block.
inline std::vector<std::byte> BuildPe(const PeVersion& v) {
    Bytes b;
    b.PutText(0, "MZ");
    b.Put32(0x3C, 0x40);
    b.PutText(0x40, std::string_view("PE\0\0", 4));
    const std::size_t coff = 0x44;
    const std::size_t optionalSize = v.pe32Plus ? 240 : 224;
    b.Put16(coff, v.pe32Plus ? 0x8664 : 0x14C);
    b.Put16(coff + 2, 1);
    b.Put16(coff + 16, optionalSize);
    const std::size_t optional = coff + 20;
    b.Put16(optional, v.pe32Plus ? 0x20B : 0x10B);
    const std::size_t countAt = v.pe32Plus ? 108 : 92;
    b.Put32(optional + countAt, 16);
    const std::uint32_t rva = 0x1000;
    const std::size_t raw = 0x200;
    const std::size_t dataDirectories = optional + countAt + 4;
    b.Put32(dataDirectories + 2 * 8, rva);
    const std::size_t section = optional + optionalSize;
    b.PutText(section, ".rsrc");

    // The resource tree, offsets relative to the section start.
    std::size_t at = raw;
    const std::size_t level2 = v.namedTypeFirst ? 0x20 : 0x18;
    b.Put16(at + 12, v.namedTypeFirst ? 1 : 0);
    b.Put16(at + 14, 1);
    std::size_t entry = at + 16;
    if (v.namedTypeFirst) {
        b.Put32(entry, 0x80000000u | 0x100);  // a name string somewhere
        b.Put32(entry + 4, 0x80000000u | level2);
        entry += 8;
    }
    b.Put32(entry, 16);
    b.Put32(entry + 4, 0x80000000u | level2);
    const std::size_t level3 = level2 + 0x18;
    b.Put16(raw + level2 + 14, 1);
    b.Put32(raw + level2 + 16, 1);
    b.Put32(raw + level2 + 20, 0x80000000u | level3);
    const std::size_t dataEntry = level3 + 0x18;
    b.Put16(raw + level3 + 14, 1);
    b.Put32(raw + level3 + 16, 0x409);
    b.Put32(raw + level3 + 20, dataEntry);
    const std::size_t info = dataEntry + 0x10;
    const std::size_t infoSize = 40 + 52;
    b.Put32(raw + dataEntry, rva + info);
    b.Put32(raw + dataEntry + 4, infoSize);
    b.Put16(raw + info, infoSize);
    b.Put16(raw + info + 2, 52);
    const std::string_view key = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < key.size(); ++i) {
        b.Put16(raw + info + 6 + 2 * i, static_cast<unsigned char>(key[i]));
    }
    PutFixedBlock(b, raw + info + 40, v);
    const std::size_t sectionSize = info + infoSize;
    b.Resize(raw + sectionSize);
    b.Put32(section + 8, sectionSize);
    b.Put32(section + 12, rva);
    b.Put32(section + 16, sectionSize);
    b.Put32(section + 20, raw);
    b.Put32(dataDirectories + 2 * 8 + 4, sectionSize);
    return b.data();
}

struct NeVersion {
    std::uint16_t major = 1, minor = 0, build = 0, revision = 0;
    std::uint32_t fileType = 1;   // 1 application, 2 library
    bool namedTypeFirst = false;  // a named resource type ahead of the version type
    unsigned shift = 4;           // resources aligned to 1 << shift bytes
    // Damage: each replaces what the builder would otherwise write.
    std::optional<std::uint16_t> tableOffset = std::nullopt;     // of the resource table, from the NE header
    std::optional<std::uint16_t> shiftField = std::nullopt;      // the table's alignment shift count
    std::optional<std::uint16_t> firstTypeCount = std::nullopt;  // resource count of the first type in the table
    std::optional<std::uint16_t> resourceOffset = std::nullopt;  // of the version resource, in alignment units
    std::optional<std::uint16_t> resourceLength = std::nullopt;  // likewise
    bool versionType = true;                                     // false: no version type in the table
    bool terminated = true;  // false: no closing zero, the image ends with the type records
    std::string key = "VS_VERSION_INFO";
    std::uint32_t signature = 0xFEEF04BD;
    std::uint16_t valueLength = 52;
};

// MZ stub, NE header, a resource table (alignment shift, the named type "TOOLBAR" when
// asked for, type 0x8010 / id 0x8001, closing zero, the type name) and, at the next
// alignment boundary, a Windows 3.x version block: lengths, the 8-bit key, the fixed block.
inline std::vector<std::byte> BuildNe(const NeVersion& v) {
    Bytes b;
    b.PutText(0, "MZ");
    b.Put32(0x3C, 0x40);
    const std::size_t ne = 0x40;
    b.PutText(ne, "NE");
    b.Put16(ne + 0x0C, v.fileType == 2 ? 0x8000 : 0x0002);  // library, or application with its own data
    const std::size_t tableFromHeader = 0x40;
    b.Put16(ne + 0x24, v.tableOffset.value_or(tableFromHeader));
    const std::size_t table = ne + tableFromHeader;
    b.Put16(table, v.shiftField.value_or(v.shift));

    const std::size_t typeRecord = 8 + 12;
    const std::size_t records = table + 2;
    const std::size_t recordsEnd = records + typeRecord * (std::size_t{v.namedTypeFirst} + v.versionType);
    const std::size_t typeName = recordsEnd + (v.terminated ? 2 : 0);
    const std::string_view name = "\x07TOOLBAR";
    const std::size_t unit = std::size_t{1} << v.shift;
    const std::size_t block = (typeName + name.size() + unit - 1) / unit * unit;
    const std::size_t blockSize = 20 + 52;
    std::size_t at = records;
    const auto putType = [&](std::uint16_t id, std::uint16_t offset, std::uint16_t length, std::uint16_t resourceId) {
        b.Put16(at, id);
        b.Put16(at + 2, at == records && v.firstTypeCount ? *v.firstTypeCount : 1);
        b.Put16(at + 8, offset);
        b.Put16(at + 10, length);
        b.Put16(at + 12, 0x0030);  // moveable, pure
        b.Put16(at + 14, resourceId);
        at += typeRecord;
    };
    if (v.namedTypeFirst) {
        putType(static_cast<std::uint16_t>(typeName - table), 0, 1, 0x8001);
    }
    if (v.versionType) {
        putType(0x8010, v.resourceOffset.value_or(block / unit),
                v.resourceLength.value_or((blockSize + unit - 1) / unit), 0x8001);
    }
    if (!v.terminated) {
        b.Resize(recordsEnd);
        return b.data();
    }
    b.Put16(recordsEnd, 0);
    b.PutText(typeName, name);
    b.Put16(ne + 0x26, typeName + name.size() - ne);  // resident names follow the resource table

    b.Put16(block, blockSize);
    b.Put16(block + 2, v.valueLength);
    b.PutText(block + 4, v.key);
    PutFixedBlock(b, block + 20, v, v.signature);
    return b.data();
}

struct ElfNote {
    std::string json = R"({"type":"deb","name":"quantavo","version":"2.5.1.7"})";
    bool is64 = true;
    bool bigEndian = false;
    std::string owner = std::string("FDO\0", 4);
    std::uint32_t type = 0xCAFE1A7E;
    std::string sectionName = ".note.package";
    std::size_t paddingBeforeNote = 0;  // zero bytes between the header and the note
};

// An ELF header, one note section and the section-name table.
inline std::vector<std::byte> BuildElf(const ElfNote& n) {
    Bytes b(n.bigEndian);
    b.PutText(0,
              "\x7f"
              "ELF");
    b.Put(4, n.is64 ? 2 : 1, 1);
    b.Put(5, n.bigEndian ? 2 : 1, 1);
    b.Put(6, 1, 1);
    const std::size_t headerSize = n.is64 ? 64 : 52;
    const std::size_t sectionHeaderSize = n.is64 ? 64 : 40;

    const std::size_t note = headerSize + ((n.paddingBeforeNote + 3) & ~std::size_t{3});
    b.Put32(note, n.owner.size());
    b.Put32(note + 4, n.json.size());
    b.Put32(note + 8, n.type);
    b.PutText(note + 12, n.owner);
    const std::size_t desc = note + 12 + ((n.owner.size() + 3) & ~std::size_t{3});
    b.PutText(desc, n.json);
    const std::size_t noteSize = desc - note + ((n.json.size() + 3) & ~std::size_t{3});
    b.Resize(note + noteSize);

    const std::string names = std::string("\0", 1) + n.sectionName + std::string("\0.shstrtab\0", 11);
    const std::size_t namesAt = note + noteSize;
    b.PutText(namesAt, names);
    const std::size_t table = (namesAt + names.size() + 7) & ~std::size_t{7};
    b.Resize(table);

    const auto putAddress = [&](std::size_t offset, std::uint64_t value) {
        n.is64 ? b.Put64(offset, value) : b.Put32(offset, value);
    };
    const auto putSection = [&](std::size_t index, std::uint32_t name, std::uint32_t type, std::uint64_t offset,
                                std::uint64_t size) {
        const std::size_t at = table + index * sectionHeaderSize;
        b.Put32(at, name);
        b.Put32(at + 4, type);
        putAddress(at + (n.is64 ? 0x18 : 0x10), offset);
        putAddress(at + (n.is64 ? 0x20 : 0x14), size);
    };
    b.Resize(table + 3 * sectionHeaderSize);
    putSection(1, 1, 7, note, noteSize);
    putSection(2, static_cast<std::uint32_t>(1 + n.sectionName.size() + 1), 3, namesAt, names.size());

    putAddress(n.is64 ? 0x28 : 0x20, table);
    b.Put16(n.is64 ? 0x3A : 0x2E, sectionHeaderSize);
    b.Put16(n.is64 ? 0x3C : 0x30, 3);
    b.Put16(n.is64 ? 0x3E : 0x32, 2);
    return b.data();
}

// An image or a text as a file, through the test kit's WriteWholeFile.
inline void WriteFile(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
    quantavo::testing::WriteWholeFile(path,
                                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

inline void WriteFile(const std::filesystem::path& path, std::string_view text) {
    quantavo::testing::WriteWholeFile(path, text);
}

}  // namespace fixtures
