/*
 * Builds small PE and ELF images in memory, so that tests can choose the version, word size, byte
 * order and layout without binary files on disk. BuildPe and BuildElf write fields at computed
 * offsets through Bytes, which grows as needed and leaves gaps as zeros, and both return the
 * finished bytes. Sizes and offsets that depend on the content are filled in once that content has
 * been placed. WriteFile then puts an image, or plain text, on disk.
 */
#pragma once
// Tiny executable images built in code: a PE file with a version resource and an ELF
// file with a package-metadata note.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

class Bytes {
public:
    // The byte order is fixed for the whole image; PE uses the little-endian default, ELF passes
    // its own choice.
    explicit Bytes(bool bigEndian = false) : bigEndian_(bigEndian) {}

    std::size_t size() const { return data_.size(); }
    void Resize(std::size_t size) { data_.resize(size); }
    // Writes the low width bytes of value and drops higher ones. In big-endian order the first
    // byte takes the largest shift: 0x1234 with width 2 shifts by 8, then 0, giving 12 34;
    // little-endian gives 34 12. The width must not exceed 8, or the shift would pass the 64 bits
    // of value.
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
    // Goes byte by byte, so the byte order has no effect, and adds no terminator; embedded NULs
    // are written like other characters.
    void PutText(std::size_t offset, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            Put(offset + i, static_cast<unsigned char>(text[i]), 1);
        }
    }
    const std::vector<std::byte>& data() const { return data_; }

private:
    bool bigEndian_;
    std::vector<std::byte> data_;
};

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
    // The length is given because a plain literal would end at the first NUL and lose the two zero
    // bytes of the signature.
    b.PutText(0x40, std::string_view("PE\0\0", 4));
    const std::size_t coff = 0x44;
    // 16 data directories of 8 bytes follow 96 bytes of fields in PE32 and 112 in PE32+: 96 + 128
    // = 224 and 112 + 128 = 240.
    const std::size_t optionalSize = v.pe32Plus ? 240 : 224;
    b.Put16(coff, v.pe32Plus ? 0x8664 : 0x14C);
    b.Put16(coff + 2, 1);
    b.Put16(coff + 16, optionalSize);
    const std::size_t optional = coff + 20;
    b.Put16(optional, v.pe32Plus ? 0x20B : 0x10B);
    const std::size_t countAt = v.pe32Plus ? 108 : 92;
    b.Put32(optional + countAt, 16);
    const std::uint32_t rva = 0x1000;
    // Leaves room for the headers: in the larger PE32+ form the section header starts at 0x148 and
    // its 40 bytes end at 0x170.
    const std::size_t raw = 0x200;
    const std::size_t dataDirectories = optional + countAt + 4;
    // Entry 2 is the resource directory. Its address is known now; its size is written at the end.
    b.Put32(dataDirectories + 2 * 8, rva);
    const std::size_t section = optional + optionalSize;
    b.PutText(section, ".rsrc");

    // The resource tree, offsets relative to the section start.
    std::size_t at = raw;
    // A directory is a 16-byte header and 8 bytes per entry, so level 2 starts at 0x18 after one
    // root entry and at 0x20 after two.
    const std::size_t level2 = v.namedTypeFirst ? 0x20 : 0x18;
    // Named and numbered entries are counted separately, and the named ones come first in the
    // table.
    b.Put16(at + 12, v.namedTypeFirst ? 1 : 0);
    b.Put16(at + 14, 1);
    std::size_t entry = at + 16;
    if (v.namedTypeFirst) {
        b.Put32(entry, 0x80000000u | 0x100);  // a name string somewhere
        // The high bit marks an offset that leads to another directory. Both root entries lead to
        // the same level 2.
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
    // Without the high bit this is a leaf: the offset of the data entry, still relative to the
    // section.
    b.Put32(raw + level3 + 20, dataEntry);
    const std::size_t info = dataEntry + 0x10;
    // The 6-byte header and the 16 UTF-16 units of the key, terminator included, take 38 bytes;
    // padding to a multiple of 4 makes 40. The fixed block adds 52.
    const std::size_t infoSize = 40 + 52;
    // Unlike the tree's offsets, this is an address in the loaded image. With one root entry info
    // is 0x58, so the address is 0x1058 and the file offset 0x258.
    b.Put32(raw + dataEntry, rva + info);
    b.Put32(raw + dataEntry + 4, infoSize);
    b.Put16(raw + info, infoSize);
    b.Put16(raw + info + 2, 52);
    const std::string_view key = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < key.size(); ++i) {
        b.Put16(raw + info + 6 + 2 * i, static_cast<unsigned char>(key[i]));
    }
    const std::size_t fixed = raw + info + 40;
    b.Put32(fixed, 0xFEEF04BD);
    b.Put32(fixed + 4, 0x00010000);
    // The major number takes the high half: 2 and 5 give 0x00020005.
    b.Put32(fixed + 8, (std::uint32_t{v.major} << 16) | v.minor);
    b.Put32(fixed + 12, (std::uint32_t{v.build} << 16) | v.revision);
    b.Put32(fixed + 16, (std::uint32_t{v.major} << 16) | v.minor);
    b.Put32(fixed + 20, (std::uint32_t{v.build} << 16) | v.revision);
    b.Put32(fixed + 36, v.fileType);
    const std::size_t sectionSize = info + infoSize;
    // The last field written ends before the block does, so the image is extended to the full
    // section size.
    b.Resize(raw + sectionSize);
    b.Put32(section + 8, sectionSize);
    b.Put32(section + 12, rva);
    b.Put32(section + 16, sectionSize);
    b.Put32(section + 20, raw);
    b.Put32(dataDirectories + 2 * 8 + 4, sectionSize);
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
    b.PutText(0, "\x7f" "ELF");
    b.Put(4, n.is64 ? 2 : 1, 1);
    b.Put(5, n.bigEndian ? 2 : 1, 1);
    b.Put(6, 1, 1);
    const std::size_t headerSize = n.is64 ? 64 : 52;
    const std::size_t sectionHeaderSize = n.is64 ? 64 : 40;

    // Padding is rounded up to a multiple of 4 to keep the note aligned: 5 becomes 8.
    const std::size_t note = headerSize + ((n.paddingBeforeNote + 3) & ~std::size_t{3});
    b.Put32(note, n.owner.size());
    // The note records unpadded lengths; only the positions of what follows are rounded up to 4.
    b.Put32(note + 4, n.json.size());
    b.Put32(note + 8, n.type);
    b.PutText(note + 12, n.owner);
    const std::size_t desc = note + 12 + ((n.owner.size() + 3) & ~std::size_t{3});
    b.PutText(desc, n.json);
    const std::size_t noteSize = desc - note + ((n.json.size() + 3) & ~std::size_t{3});
    b.Resize(note + noteSize);

    // Explicit lengths keep the NULs. The leading one gives offset 0 an empty name, so the note's
    // section name starts at 1.
    const std::string names = std::string("\0", 1) + n.sectionName + std::string("\0.shstrtab\0", 11);
    const std::size_t namesAt = note + noteSize;
    b.PutText(namesAt, names);
    const std::size_t table = (namesAt + names.size() + 7) & ~std::size_t{7};
    b.Resize(table);

    // Offsets and sizes are 8 bytes wide in a 64-bit file and 4 in a 32-bit one.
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
    // Three headers, of which the first stays all zero, as ELF reserves index 0.
    b.Resize(table + 3 * sectionHeaderSize);
    putSection(1, 1, 7, note, noteSize);
    // The name offset skips the leading NUL, the note's name and its terminator: ".note.package"
    // has 13 characters, so ".shstrtab" starts at 1 + 13 + 1 = 15.
    putSection(2, static_cast<std::uint32_t>(1 + n.sectionName.size() + 1), 3, namesAt, names.size());

    putAddress(n.is64 ? 0x28 : 0x20, table);
    b.Put16(n.is64 ? 0x3A : 0x2E, sectionHeaderSize);
    b.Put16(n.is64 ? 0x3C : 0x30, 3);
    // Index of the section that holds the names, which has to match the putSection call for the
    // name table.
    b.Put16(n.is64 ? 0x3E : 0x32, 2);
    return b.data();
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace fixtures
