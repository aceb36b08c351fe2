// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/VersionResource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OwnedFd.h"

namespace platform {

namespace {

// The bytes of an image: in memory, or read from an open file on demand (never mapped,
// so a file that shrinks or a disk that goes away gives a read error, not a crash). File
// pages are kept in a small cache, since the parsers read many small fields close together.
class ImageSource {
public:
    explicit ImageSource(std::span<const std::byte> image) : image_(image), size_(image.size()) {}
    // The descriptor is borrowed: this class has no code that closes it, so it must stay open
    // while the source is in use. The size is taken once here, and a file that shrinks later shows
    // up as a failed page read.
    ImageSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    std::uint64_t size() const { return size_; }

    // The length is compared with what is left after the offset rather than adding the two,
    // because offset + length could wrap around for values near the 64-bit limit. A zero length at
    // exactly size_ is accepted.
    bool Has(std::uint64_t offset, std::uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

    // Fails as a whole when the range is not inside the image. A page that cannot be read midway
    // also gives false, but by then earlier pages may already be copied, so callers must not use
    // out after a failure.
    bool Read(std::uint64_t offset, std::size_t length, std::byte* out) const {
        if (!Has(offset, length)) {
            return false;
        }
        if (fd_ < 0) {
            std::copy_n(image_.data() + offset, length, out);
            return true;
        }
        // Copies page by page, since a field may straddle a boundary. With offset 4094 and length
        // 4, the first round takes 2 bytes from the end of page 0 and the second takes 2 from the
        // start of page 1.
        while (length > 0) {
            const std::uint64_t pageNumber = offset / kPageSize;
            const std::byte* page = Page(pageNumber);
            if (!page) {
                return false;
            }
            const std::size_t within = static_cast<std::size_t>(offset % kPageSize);
            const std::size_t take = std::min(length, kPageSize - within);
            std::copy_n(page + within, take, out);
            out += take;
            offset += take;
            length -= take;
        }
        return true;
    }

private:
    static constexpr std::size_t kPageSize = 4096;
    static constexpr std::size_t kPageSlots = 16;

    // The all-ones number marks a slot that holds no page. No real page reaches it, because page
    // numbers are byte offsets divided by 4096.
    struct CachedPage {
        std::uint64_t number = ~std::uint64_t{0};
        std::array<std::byte, kPageSize> bytes{};
    };

    // The cache is direct-mapped: a page can live only in slot number % 16, so pages 3 and 19
    // evict each other. The returned pointer is good until another page is loaded into the same
    // slot. Callers must have checked the range first, as size_ - start would wrap for a page
    // beyond the end.
    const std::byte* Page(std::uint64_t number) const {
        CachedPage& slot = pages_[number % kPageSlots];
        if (slot.number == number) {
            return slot.bytes.data();
        }
        const std::uint64_t start = number * kPageSize;
        // The last page of a file is usually partial, so only the bytes that exist are requested;
        // asking for a full page would end in a zero read and look like a failure.
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kPageSize, size_ - start));
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n = ::pread(fd_, slot.bytes.data() + got, wanted - got, static_cast<off_t>(start + got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero means the file ended before its recorded size. The slot is marked empty because
            // its old contents may be partly overwritten, and its former number would otherwise
            // still produce a cache hit.
            if (n <= 0) {
                slot.number = ~std::uint64_t{0};
                return nullptr;
            }
            got += static_cast<std::size_t>(n);
        }
        slot.number = number;
        return slot.bytes.data();
    }

    std::span<const std::byte> image_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    // The initializer reads fd_, so this member has to stay declared after it. An image in memory
    // gets no slots at all, and Read returns before reaching Page in that case. It is mutable
    // because filling the cache happens inside const reads, which also means that one source must
    // not be read from several threads at once.
    mutable std::vector<CachedPage> pages_ = std::vector<CachedPage>(fd_ < 0 ? 0 : kPageSlots);
};

// Bounds-checked fields of an image in its byte order; every offset is 64-bit so sums
// cannot wrap.
class ImageReader {
public:
    // Only a reference to the source is kept, so the source must outlive this reader and every
    // copy of it.
    explicit ImageReader(const ImageSource& source, bool bigEndian = false) : source_(source), bigEndian_(bigEndian) {}

    [[nodiscard]] bool Has(std::uint64_t offset, std::uint64_t length) const { return source_.Has(offset, length); }

    // Builds the value from the most significant byte down, whatever the order in the image. For
    // the little-endian bytes 34 12, index 1 comes first, giving 0x12, then index 0, giving
    // 0x1234. Widths above 8 bytes give nullopt.
    [[nodiscard]] std::optional<std::uint64_t> Unsigned(std::uint64_t offset, unsigned bytes) const {
        std::array<std::byte, 8> raw{};
        if (bytes > raw.size() || !source_.Read(offset, bytes, raw.data())) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (unsigned i = 0; i < bytes; ++i) {
            const unsigned index = bigEndian_ ? i : bytes - 1 - i;
            value = (value << 8) | std::to_integer<std::uint8_t>(raw[index]);
        }
        return value;
    }
    [[nodiscard]] std::optional<std::uint32_t> U16(std::uint64_t offset) const { return Narrow(Unsigned(offset, 2)); }
    [[nodiscard]] std::optional<std::uint32_t> U32(std::uint64_t offset) const { return Narrow(Unsigned(offset, 4)); }
    [[nodiscard]] std::optional<std::uint64_t> U64(std::uint64_t offset) const { return Unsigned(offset, 8); }

    // Up to kMaxText bytes; empty when they are not all there.
    [[nodiscard]] std::string Text(std::uint64_t offset, std::uint64_t length) const {
        std::string text;
        // Both checks come before the resize, so a damaged length field cannot cause a huge
        // allocation. An empty result also stands for a text of length zero, so callers compare
        // with the content they expect.
        if (length > kMaxText || !Has(offset, length)) {
            return text;
        }
        text.resize(static_cast<std::size_t>(length));
        if (!source_.Read(offset, text.size(), reinterpret_cast<std::byte*>(text.data()))) {
            text.clear();
        }
        return text;
    }

    static constexpr std::uint64_t kMaxText = 1 << 16;

private:
    // U16 and U32 ask for at most 4 bytes, so the cast drops nothing.
    static std::optional<std::uint32_t> Narrow(std::optional<std::uint64_t> value) {
        if (!value) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(*value);
    }

    const ImageSource& source_;
    bool bigEndian_;
};

// ---------------------------------------------------------------- shared by Windows images

constexpr std::uint32_t kVersionResourceType = 16;

// Where the header an MZ stub points at starts, when it opens with the signature.
std::optional<std::uint64_t> NewHeaderOffset(const ImageReader& reader, std::string_view signature) {
    // A failed read yields an empty text, which differs from the signature, so a truncated image
    // takes the same way out as one of another format.
    if (reader.Text(0, 2) != "MZ") {
        return std::nullopt;
    }
    const auto offset = reader.U32(0x3C);
    if (!offset || reader.Text(*offset, signature.size()) != signature) {
        return std::nullopt;
    }
    return *offset;
}

// The fixed file-version block at an offset, when it carries its signature.
std::optional<FixedFileInfo> FixedBlockAt(const ImageReader& reader, std::uint64_t offset) {
    // The thirteen words are read one by one through the reader instead of copying 52 bytes, so
    // the result is right whatever the byte order of the host.
    std::array<std::uint32_t, 13> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto word = reader.U32(offset + 4 * i);
        if (!word) {
            return std::nullopt;
        }
        words[i] = *word;
    }
    if (words[0] != kFixedFileInfoSignature) {
        return std::nullopt;
    }
    return FixedFileInfo{words[0], words[1], words[2], words[3],  words[4],  words[5], words[6],
                         words[7], words[8], words[9], words[10], words[11], words[12]};
}

// ---------------------------------------------------------------- PE files

constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
constexpr std::uint32_t kNamedEntryBit = 0x80000000u;
// Sections past this count are ignored, not treated as an error.
constexpr std::size_t kMaxSections = 96;

struct PeSection {
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// Finds the version resource of a PE image. Load must return true before VersionBlock is called,
// since it fills the section list and the resource base that the other methods rely on.
class PeImage {
public:
    explicit PeImage(ImageReader reader) : reader_(reader) {}

    bool Load() {
        // The length is given explicitly because the signature contains zero bytes, at which a
        // plain string literal would be cut off.
        const auto peOffset = NewHeaderOffset(reader_, std::string_view("PE\0\0", 4));
        if (!peOffset) {
            return false;
        }
        // The file header follows the 4-byte signature and is 20 bytes long. With the signature at
        // 0x80, coff is 0x84 and the optional header starts at 0x98.
        const std::uint64_t coff = *peOffset + 4ull;
        const auto sectionCount = reader_.U16(coff + 2);
        const auto optionalSize = reader_.U16(coff + 16);
        const std::uint64_t optional = coff + 20;
        const auto magic = reader_.U16(optional);
        if (!sectionCount || !optionalSize || !magic) {
            return false;
        }
        std::uint64_t countOffset = 0;
        // The 32-bit (0x10B) and 64-bit (0x20B) optional headers differ in the width of some
        // fields, which moves the directory count and everything after it.
        if (*magic == 0x10B) {
            countOffset = 92;
        } else if (*magic == 0x20B) {
            countOffset = 108;
        } else {
            return false;
        }
        const auto directoryCount = reader_.U32(optional + countOffset);
        // The resource directory is entry 2 of the 8-byte directory entries that follow the count.
        // That places it at 92 + 4 + 16 = 112 for 32-bit images and at 128 for 64-bit ones, so the
        // optional header must be at least 120 or 136 bytes long, and the directory count at least
        // 3.
        const std::uint64_t resourceEntry = countOffset + 4 + 2 * 8;
        if (!directoryCount || *directoryCount <= 2 || resourceEntry + 8 > *optionalSize) {
            return false;
        }
        const auto resourceRva = reader_.U32(optional + resourceEntry);
        if (!resourceRva || *resourceRva == 0) {
            return false;
        }
        // The section table starts where the declared size of the optional header ends, not after
        // a fixed size. Each of its entries takes 40 bytes.
        const std::uint64_t sectionTable = optional + *optionalSize;
        for (std::uint32_t i = 0; i < *sectionCount && i < kMaxSections; ++i) {
            const std::uint64_t header = sectionTable + i * 40ull;
            const auto va = reader_.U32(header + 12);
            const auto rawSize = reader_.U32(header + 16);
            const auto rawOffset = reader_.U32(header + 20);
            if (!va || !rawSize || !rawOffset) {
                return false;
            }
            sections_.push_back({*va, *rawSize, *rawOffset});
        }
        // Needs the sections loaded above. The 16 bytes are the header of the root resource
        // directory, which must be present in the file.
        const auto base = FileOffset(*resourceRva, 16);
        if (!base) {
            return false;
        }
        resourceBase_ = *base;
        return true;
    }

    // The file offset of length bytes at a relative virtual address, all inside one section.
    [[nodiscard]] std::optional<std::uint64_t> FileOffset(std::uint64_t rva, std::uint64_t length) const {
        for (const PeSection& section : sections_) {
            // The second test keeps the subtraction in the third from wrapping. With a section at
            // address 0x1000, raw size 0x200 and raw offset 0x400, address 0x1010 maps to file
            // offset 0x410 and at most 0x1F0 bytes may follow.
            if (rva >= section.virtualAddress && rva - section.virtualAddress <= section.rawSize &&
                length <= section.rawSize - (rva - section.virtualAddress)) {
                const std::uint64_t offset = section.rawOffset + (rva - section.virtualAddress);
                if (reader_.Has(offset, length)) {
                    return offset;
                }
            }
        }
        return std::nullopt;
    }

    // Walks the three levels of the resource tree: the version type at the root, then the first
    // name below it, then the first language, whose entry is a leaf. Offsets between levels count
    // from the resource base.
    [[nodiscard]] std::optional<FixedFileInfo> VersionBlock() const {
        const auto byType = Child(0, [](std::uint32_t id) { return id == kVersionResourceType; });
        const auto byName = byType ? Child(*byType, AnyEntry) : std::nullopt;
        const auto byLanguage = byName ? DataEntry(*byName) : std::nullopt;
        if (!byLanguage) {
            return std::nullopt;
        }
        // The leaf gives its data as an address relative to the image, not to the resource base,
        // so it has to be translated through the sections again.
        const auto dataRva = reader_.U32(resourceBase_ + *byLanguage);
        const auto dataSize = reader_.U32(resourceBase_ + *byLanguage + 4);
        if (!dataRva || !dataSize) {
            return std::nullopt;
        }
        const auto data = FileOffset(*dataRva, *dataSize);
        return data ? VersionInfo(*data, *dataSize) : std::nullopt;
    }

private:
    static bool AnyEntry(std::uint32_t) { return true; }

    // The offset (within the resource section) a matching entry of a directory points at.
    template <typename Match>
    [[nodiscard]] std::optional<std::uint32_t> Entry(std::uint64_t directory, Match match,
                                                     bool wantSubdirectory) const {
        const std::uint64_t at = resourceBase_ + directory;
        const auto named = reader_.U16(at + 12);
        const auto ids = reader_.U16(at + 14);
        // A directory is a 16-byte header, with the two entry counts at 12 and 14, followed by
        // 8-byte entries. Checking the whole table first rejects a directory whose counts run past
        // the image before any entry is looked at.
        if (!named || !ids || !reader_.Has(at + 16, (*named + *ids) * 8ull)) {
            return std::nullopt;
        }
        for (std::uint32_t i = 0; i < *named + *ids; ++i) {
            const auto id = reader_.U32(at + 16 + i * 8ull);
            const auto target = reader_.U32(at + 20 + i * 8ull);
            if (!id || !target) {
                return std::nullopt;
            }
            // A named entry carries the offset of a name instead of an id. Passing all ones keeps
            // it from matching a numeric type such as 16, while AnyEntry still accepts it.
            const bool matches = (*id & kNamedEntryBit) ? match(~0u) : match(*id);
            const bool isSubdirectory = (*target & kSubdirectoryBit) != 0;
            // An entry of the wrong kind is passed over and the search goes on. The flag bit is
            // cleared from the result, so a target of 0x80000018 is returned as 0x18.
            if (matches && isSubdirectory == wantSubdirectory) {
                return *target & ~kSubdirectoryBit;
            }
        }
        return std::nullopt;
    }

    template <typename Match>
    [[nodiscard]] std::optional<std::uint32_t> Child(std::uint64_t directory, Match match) const {
        return Entry(directory, match, true);
    }

    [[nodiscard]] std::optional<std::uint32_t> DataEntry(std::uint64_t directory) const {
        return Entry(directory, AnyEntry, false);
    }

    // VS_VERSIONINFO: length, value length, type, the UTF-16 key "VS_VERSION_INFO", padding
    // to a 32-bit boundary, then the fixed block.
    [[nodiscard]] std::optional<FixedFileInfo> VersionInfo(std::uint64_t offset, std::uint64_t size) const {
        static constexpr std::string_view kKey = "VS_VERSION_INFO";
        const std::uint64_t keyOffset = offset + 6;
        // The header and key take 6 + 16 * 2 = 38 bytes, which rounds up to 40, so the resource
        // must hold at least 40 + 52 = 92 bytes. The padding is counted from the start of the
        // block, not of the file.
        const std::uint64_t valueOffset = offset + ((6 + (kKey.size() + 1) * 2 + 3) & ~3ull);
        const auto valueLength = reader_.U16(offset + 2);
        if (!valueLength || *valueLength < sizeof(FixedFileInfo) ||
            valueOffset - offset + sizeof(FixedFileInfo) > size) {
            return std::nullopt;
        }
        // The loop includes index kKey.size() to require the terminating zero as well, so a longer
        // key with the same beginning is refused.
        for (std::size_t i = 0; i <= kKey.size(); ++i) {
            const auto unit = reader_.U16(keyOffset + 2 * i);
            const std::uint32_t expected = i < kKey.size() ? static_cast<unsigned char>(kKey[i]) : 0;
            if (!unit || *unit != expected) {
                return std::nullopt;
            }
        }
        return FixedBlockAt(reader_, valueOffset);
    }

    ImageReader reader_;
    std::vector<PeSection> sections_;
    std::uint64_t resourceBase_ = 0;
};

// ---------------------------------------------------------------- NE files

constexpr std::uint32_t kNeResourceTableField = 0x24;
// Set in a type id that is a number; without it the field refers to a name. The version type is
// therefore looked up as 0x8010.
constexpr std::uint32_t kNeIntegerTypeBit = 0x8000;
constexpr std::uint32_t kNeTypeInfoSize = 8;
constexpr std::uint32_t kNeNameInfoSize = 12;
// Resource offsets and lengths are 16-bit counts of 1 << shift bytes; past 16 they no
// longer fit the 32-bit file offsets of the format.
constexpr std::uint32_t kNeMaxAlignmentShift = 16;

struct NeResource {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// The first resource of an integer type in the resource table at an offset. Every record
// read moves forward and must lie inside the image, so a table without its closing zero
// ends at the end of the image.
std::optional<NeResource> NeFirstResource(const ImageReader& reader, std::uint64_t table, std::uint32_t type) {
    const auto shift = reader.U16(table);
    if (!shift || *shift > kNeMaxAlignmentShift) {
        return std::nullopt;
    }
    // Each round steps over one type record of 8 bytes plus 12 bytes per resource, so the position
    // grows even when a type lists no resources.
    for (std::uint64_t at = table + 2;;) {
        const auto id = reader.U16(at);
        if (!id || *id == 0) {
            return std::nullopt;
        }
        const auto count = reader.U16(at + 2);
        const std::uint64_t names = at + kNeTypeInfoSize;
        if (!count || !reader.Has(names, std::uint64_t{*count} * kNeNameInfoSize)) {
            return std::nullopt;
        }
        if (*id == type && *count > 0) {
            const auto offset = reader.U16(names);
            const auto length = reader.U16(names + 2);
            if (!offset || !length) {
                return std::nullopt;
            }
            // The values are widened before the shift. With a shift of 4, a stored offset of 0x123
            // becomes byte offset 0x1230.
            return NeResource{std::uint64_t{*offset} << *shift, std::uint64_t{*length} << *shift};
        }
        at = names + std::uint64_t{*count} * kNeNameInfoSize;
    }
}

// The version block of Windows 3.x: length, value length, the 8-bit key
// "VS_VERSION_INFO", padding to a 32-bit boundary, then the fixed block. The resource's
// length is rounded up to the alignment, so it may run past the end of the image.
std::optional<FixedFileInfo> NeVersionInfo(const ImageReader& reader, const NeResource& resource) {
    static constexpr std::string_view kKey("VS_VERSION_INFO\0", 16);
    // There is no type word and the key is 8-bit, so this is 4 + 16 = 20, already a multiple of 4.
    // The resource must then be at least 72 bytes long. Whether those bytes exist in the image is
    // settled by the reads in FixedBlockAt.
    const std::uint64_t valueOffset = (4 + kKey.size() + 3) & ~3ull;
    const auto valueLength = reader.U16(resource.offset + 2);
    if (!valueLength || *valueLength < sizeof(FixedFileInfo) || valueOffset + sizeof(FixedFileInfo) > resource.length ||
        reader.Text(resource.offset + 4, kKey.size()) != kKey) {
        return std::nullopt;
    }
    return FixedBlockAt(reader, resource.offset + valueOffset);
}

// The resource table offset is stored relative to the NE header, not to the start of the file,
// hence the addition.
std::optional<FixedFileInfo> NeVersionBlock(const ImageReader& reader, std::uint64_t header) {
    const auto tableOffset = reader.U16(header + kNeResourceTableField);
    const auto resource = tableOffset
                              ? NeFirstResource(reader, header + *tableOffset, kNeIntegerTypeBit | kVersionResourceType)
                              : std::nullopt;
    return resource ? NeVersionInfo(reader, *resource) : std::nullopt;
}

// ---------------------------------------------------------------- ELF files

constexpr std::uint32_t kNoteSectionType = 7;
constexpr std::uint32_t kPackageNoteType = 0xCAFE1A7E;

// Skips one JSON value starting at pos (strings, numbers, literals, nested containers);
// false when the text ends first.
bool SkipJsonString(std::string_view text, std::size_t& pos) {
    // Expects pos on the opening quote and leaves it one past the closing one. After a backslash
    // the next character is skipped unseen, so an escaped quote does not end the string.
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == '\\') {
            ++pos;
        } else if (text[pos] == '"') {
            ++pos;
            return true;
        }
    }
    return false;
}

// On success pos stands just after a string or container, or on the delimiter that ends a number
// or literal. Such a scalar is not validated, and one that runs to the end of the text counts as
// cut off.
bool SkipJsonValue(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) {
        return false;
    }
    if (text[pos] == '"') {
        return SkipJsonString(text, pos);
    }
    if (text[pos] != '{' && text[pos] != '[') {
        while (pos < text.size() && text[pos] != ',' && text[pos] != '}' && text[pos] != ']') {
            ++pos;
        }
        return pos < text.size();
    }
    // One counter serves both kinds of bracket, without checking that they pair up. For {"a":[1]}
    // it goes 1, 2, 1, 0. The first character is an opener, so the counter is at least 1 at any
    // closing bracket. Strings are skipped whole, so brackets inside them do not count.
    std::size_t depth = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            if (!SkipJsonString(text, pos)) {
                return false;
            }
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            ++pos;
            return true;
        }
        ++pos;
    }
    return false;
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) {
        ++pos;
    }
}

// The raw text of a JSON string value (escapes kept; versions need none).
std::optional<std::string_view> JsonStringAt(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos + 1;
    if (pos >= text.size() || text[pos] != '"' || !SkipJsonString(text, pos)) {
        return std::nullopt;
    }
    return text.substr(start, pos - 1 - start);
}

// The "version" member of the top-level JSON object.
std::optional<std::string_view> JsonVersionMember(std::string_view text) {
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    if (pos >= text.size() || text[pos] != '{') {
        return std::nullopt;
    }
    ++pos;
    // Each round handles one key and its value. Values of other keys are skipped whole, so a
    // "version" inside a nested object is not taken. The first match ends the search, and what
    // follows it is not checked; a match whose value is not a string gives nullopt.
    while (true) {
        SkipBlanks(text, pos);
        const auto key = JsonStringAt(text, pos);
        if (!key) {
            return std::nullopt;
        }
        SkipBlanks(text, pos);
        if (pos >= text.size() || text[pos] != ':') {
            return std::nullopt;
        }
        ++pos;
        SkipBlanks(text, pos);
        if (*key == "version") {
            return JsonStringAt(text, pos);
        }
        if (!SkipJsonValue(text, pos)) {
            return std::nullopt;
        }
        SkipBlanks(text, pos);
        if (pos >= text.size() || text[pos] != ',') {
            return std::nullopt;
        }
        ++pos;
    }
}

// "a.b.c.d" from the start of a version text; missing parts 0, any part above 65535 none.
std::optional<FixedFileInfo> VersionFromText(std::string_view text) {
    std::array<std::uint32_t, 4> parts{};
    std::size_t pos = 0;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            parts[part] = parts[part] * 10 + static_cast<std::uint32_t>(text[pos] - '0');
            // Checked after each digit, so the part is at most 65535 before the next
            // multiplication and a long run of digits cannot overflow 32 bits.
            if (parts[part] > 0xFFFF) {
                return std::nullopt;
            }
            ++pos;
        }
        if (pos == start) {
            if (part == 0) {
                return std::nullopt;
            }
            break;
        }
        // A dot is consumed only when a digit follows, so "1." and "1.x" both stop after the first
        // part.
        if (pos >= text.size() || text[pos] != '.' || pos + 1 >= text.size() || text[pos + 1] < '0' ||
            text[pos + 1] > '9') {
            break;
        }
        ++pos;
    }
    return MakeFixedFileInfo(static_cast<std::uint16_t>(parts[0]), static_cast<std::uint16_t>(parts[1]),
                             static_cast<std::uint16_t>(parts[2]), static_cast<std::uint16_t>(parts[3]));
}

// Walks the notes packed one after another in a section. Each has a 12-byte header, then the name
// and the descriptor, both padded to 4 bytes. With a name of 4 and a descriptor of 50 bytes, the
// descriptor starts at 16 and the next note at 68.
std::optional<FixedFileInfo> PackageNoteVersion(const ImageReader& reader, std::uint64_t offset, std::uint64_t size,
                                                bool anyOwner) {
    std::uint64_t pos = 0;
    while (pos + 12 <= size) {
        const auto nameSize = reader.U32(offset + pos);
        const auto descSize = reader.U32(offset + pos + 4);
        const auto type = reader.U32(offset + pos + 8);
        if (!nameSize || !descSize || !type) {
            return std::nullopt;
        }
        const std::uint64_t name = pos + 12;
        const std::uint64_t desc = name + ((*nameSize + 3ull) & ~3ull);
        const std::uint64_t next = desc + ((*descSize + 3ull) & ~3ull);
        // Only the unpadded descriptor has to fit, so the last note of a section may lack its
        // trailing padding.
        if (desc + *descSize > size) {
            return std::nullopt;
        }
        const std::string owner = reader.Text(offset + name, *nameSize);
        const bool isPackageNote = owner == std::string_view("FDO\0", 4) && *type == kPackageNoteType;
        if (isPackageNote || anyOwner) {
            const std::string json = reader.Text(offset + desc, *descSize);
            // The first note with a version member decides the result for this section, even when
            // its text does not parse as a version. A note without one is passed over.
            if (const auto version = JsonVersionMember(json)) {
                return VersionFromText(*version);
            }
        }
        pos = next;
    }
    return std::nullopt;
}

struct ElfSection {
    std::uint32_t name = 0;  // offset in the section-name table
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The section table of an ELF image of either class (32 or 64 bits) and byte order.
class ElfSectionTable {
public:
    // None when the image is not ELF or its section table does not lie whole within it.
    static std::optional<ElfSectionTable> Open(const ImageSource& image) {
        const ImageReader probe(image);
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the \x7f escape.
        if (probe.Text(0, 4) != std::string_view("\x7f"
                                                 "ELF")) {
            return std::nullopt;
        }
        // Class and encoding are single bytes, so they can be read before the byte order is known.
        // Class 2 means 64-bit and encoding 2 means big-endian; the real reader is built from
        // them.
        const auto elfClass = probe.Unsigned(4, 1);
        const auto encoding = probe.Unsigned(5, 1);
        if (!elfClass || !encoding || (*elfClass != 1 && *elfClass != 2) || (*encoding != 1 && *encoding != 2)) {
            return std::nullopt;
        }
        ElfSectionTable table(image, *elfClass == 2, *encoding == 2);
        if (!table.ReadHeader()) {
            return std::nullopt;
        }
        return table;
    }

    [[nodiscard]] std::uint64_t count() const { return count_; }
    [[nodiscard]] const ImageReader& reader() const { return reader_; }

    // The entry with the index, when it is whole and its contents lie within the image.
    [[nodiscard]] std::optional<ElfSection> Section(std::uint64_t index) const {
        const std::uint64_t at = table_ + index * entrySize_;
        const auto name = reader_.U32(at);
        const auto type = reader_.U32(at + 4);
        const auto offset = Address(at + (is64_ ? 0x18 : 0x10));
        const auto size = Address(at + (is64_ ? 0x20 : 0x14));
        if (!name || !type || !offset || !size || !reader_.Has(*offset, *size)) {
            return std::nullopt;
        }
        return ElfSection{*name, *type, *offset, *size};
    }

    // Whether the section-name table gives the section the name ".note.package".
    [[nodiscard]] bool IsNamedPackageNote(const ElfSection& section) const {
        // The zero at the end is part of the comparison, so a name that merely begins this way
        // does not match.
        constexpr std::string_view kPackageSection(".note.package\0", 14);
        return names_ && section.name < names_->size && section.name + kPackageSection.size() <= names_->size &&
               reader_.Text(names_->offset + section.name, kPackageSection.size()) == kPackageSection;
    }

private:
    ElfSectionTable(const ImageSource& image, bool is64, bool bigEndian) : reader_(image, bigEndian), is64_(is64) {}

    // An address or size field: 8 bytes in a 64-bit image, 4 in a 32-bit one.
    [[nodiscard]] std::optional<std::uint64_t> Address(std::uint64_t offset) const {
        if (is64_) {
            return reader_.U64(offset);
        }
        return reader_.U32(offset);
    }

    bool ReadHeader() {
        const auto table = Address(is64_ ? 0x28 : 0x20);
        const auto entrySize = reader_.U16(is64_ ? 0x3A : 0x2E);
        const auto count = reader_.U16(is64_ ? 0x3C : 0x30);
        const auto namesIndex = reader_.U16(is64_ ? 0x3E : 0x32);
        // Entries may be larger than the standard 64 or 40 bytes, and entrySize_ is then used as
        // the stride. Smaller ones are refused, since their fields would overlap the next entry.
        if (!table || !entrySize || !count || !namesIndex || *entrySize < (is64_ ? 0x40U : 0x28U) ||
            !reader_.Has(*table, std::uint64_t{*count} * *entrySize)) {
            return false;
        }
        table_ = *table;
        entrySize_ = *entrySize;
        count_ = *count;
        // Section uses table_ and entrySize_, so this must come after they are set. A missing name
        // table is not an error: no section then counts as named, and notes are recognized by
        // their owner alone.
        names_ = Section(*namesIndex);
        return true;
    }

    ImageReader reader_;
    bool is64_;
    std::uint64_t table_ = 0;
    std::uint64_t entrySize_ = 0;
    std::uint64_t count_ = 0;
    std::optional<ElfSection> names_;
};

// The version of the first package-metadata note: any note of a section named ".note.package"
// may hold it, in other note sections only the "FDO" owner's package note.
std::optional<FixedFileInfo> ElfPackageVersion(const ImageSource& image) {
    const auto table = ElfSectionTable::Open(image);
    if (!table) {
        return std::nullopt;
    }
    for (std::uint64_t index = 0; index < table->count(); ++index) {
        const auto section = table->Section(index);
        // A damaged section is skipped instead of ending the search, so a later one can still
        // supply the version.
        if (!section || section->type != kNoteSectionType) {
            continue;
        }
        const bool namedPackage = table->IsNamedPackageNote(*section);
        if (const auto version = PackageNoteVersion(table->reader(), section->offset, section->size, namedPackage)) {
            return version;
        }
    }
    return std::nullopt;
}

}  // namespace

FixedFileInfo MakeFixedFileInfo(std::uint16_t major, std::uint16_t minor, std::uint16_t build, std::uint16_t revision) {
    FixedFileInfo info;
    info.fileVersionHigh = (static_cast<std::uint32_t>(major) << 16) | minor;
    info.fileVersionLow = (static_cast<std::uint32_t>(build) << 16) | revision;
    info.productVersionHigh = info.fileVersionHigh;
    info.productVersionLow = info.fileVersionLow;
    return info;
}

namespace {

std::optional<FixedFileInfo> ParseImage(const ImageSource& image) {
    const ImageReader reader(image);
    PeImage pe{reader};
    // Once Load succeeds the answer is final, even if there is no version block. A PE image that
    // Load rejects falls through harmlessly: its header does not start with "NE", and a file
    // beginning with "MZ" is not ELF.
    if (pe.Load()) {
        return pe.VersionBlock();
    }
    if (const auto neHeader = NewHeaderOffset(reader, "NE")) {
        return NeVersionBlock(reader, *neHeader);
    }
    return ElfPackageVersion(image);
}

}  // namespace

std::optional<FixedFileInfo> ParseFixedFileInfo(std::span<const std::byte> image) {
    // The temporary source lives until the end of this full expression, which covers all readers
    // that refer to it. The result is a plain copy that does not depend on the image.
    return ParseImage(ImageSource(image));
}

std::optional<FixedFileInfo> ReadFixedFileInfo(const std::filesystem::path& hostFile) {
    // With O_NONBLOCK, opening a FIFO does not wait for a writer; the overload below then rejects
    // it as not being a regular file.
    OwnedFd fd(::open(hostFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return fd.valid() ? ReadFixedFileInfo(fd.get()) : std::nullopt;
}

std::optional<FixedFileInfo> ReadFixedFileInfo(int fd) {
    struct stat info {};
    // A regular file is required because the parsers need a known size and reads at arbitrary
    // offsets. The size must be positive before it is cast to unsigned.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        return std::nullopt;
    }
    return ParseImage(ImageSource(fd, static_cast<std::uint64_t>(info.st_size)));
}

}  // namespace platform
