// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/VersionResource.h"

#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <random>

#include "tests/setup/system/drives/ImageFixtures.h"

namespace {

using platform::FixedFileInfo;
using platform::ParseFixedFileInfo;
using quantavo::testing::WriteWholeFile;

// The four parts of a version, each 16 bits wide, so 65535 is the largest a part can hold.
struct Version4 {
    std::uint16_t major, minor, build, revision;
};

// Returns void because ASSERT_TRUE leaves the function by a plain return; that return keeps the
// checks below from reading an empty optional.
void ExpectVersion(const std::optional<FixedFileInfo>& info, Version4 v) {
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->signature, platform::kFixedFileInfoSignature);
    // Two parts share one 32-bit word, the earlier in the upper half: 4 and 2 give 0x00040002, and
    // 1998 and 65535 give 0x07CEFFFF. Widening to 32 bits first matters, since a 16-bit value
    // would be promoted to a signed int and a part of 0x8000 or more would shift into its sign
    // bit.
    EXPECT_EQ(info->fileVersionHigh, (std::uint32_t{v.major} << 16) | v.minor);
    EXPECT_EQ(info->fileVersionLow, (std::uint32_t{v.build} << 16) | v.revision);
}

TEST(PeVersionResource, ReadsTheFixedBlockOfPe32AndPe32Plus) {
    // Both header widths are crossed with both orders of the resource types, four images in all;
    // the trace tells which of them failed.
    for (bool plus : {false, true}) {
        for (bool namedFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "PE32+ " << plus << ", named type first " << namedFirst);
            fixtures::PeVersion v{4, 2, 1998, 65535, 2, plus, namedFirst};
            const auto info = ParseFixedFileInfo(fixtures::BuildPe(v));
            ExpectVersion(info, {4, 2, 1998, 65535});
            EXPECT_EQ(info->fileType, 2u);
        }
    }
}

// Windows images end with their version block, so any cut loses part of it.
std::vector<std::pair<const char*, std::vector<std::byte>>> WindowsImages() {
    // The named-type variant gives the truncation and damage tests a table in which another type
    // has to be passed over before the version type is reached.
    return {{"PE", fixtures::BuildPe({})},
            {"NE", fixtures::BuildNe({})},
            {"NE, named type first", fixtures::BuildNe({.namedTypeFirst = true})}};
}

TEST(WindowsVersionResource, TruncatedImagesGiveNoVersion) {
    for (const auto& [name, image] : WindowsImages()) {
        // The uncut image has to parse first; otherwise a parser that finds no version in anything
        // would pass the loop below.
        ASSERT_TRUE(ParseFixedFileInfo(image)) << name;
        // Starts at the empty image and stops one byte short of the whole one, so a cut at each
        // possible length is tried.
        for (std::size_t length = 0; length < image.size(); ++length) {
            EXPECT_FALSE(ParseFixedFileInfo({image.data(), length})) << name << ", length " << length;
        }
    }
}

TEST(WindowsVersionResource, DamagedFieldsNeverReadOutOfBounds) {
    // Every 32-bit word of the image in turn is set to values that point far away.
    for (const auto& [name, image] : WindowsImages()) {
        SCOPED_TRACE(name);
        // Steps by two bytes while four are written, so neighbouring writes overlap: bytes 0 to 3,
        // then 2 to 5. That way fields which begin halfway through an aligned 32-bit word are hit
        // from their first byte too. Adding 4 to the position, rather than taking it from the
        // size, avoids wrapping below zero.
        for (std::size_t at = 0; at + 4 <= image.size(); at += 2) {
            // The values sit at the edges of offset arithmetic: all bits set, just below the
            // signed maximum (adding 16 to 0x7FFFFFF0 crosses it), the sign bit alone, zero, and
            // 4096 as a modest offset.
            for (std::uint32_t value : {0xFFFFFFFFu, 0x7FFFFFF0u, 0x80000000u, 0x00000000u, 0x00001000u}) {
                // A fresh copy each time, so that a result comes from one damaged word and not
                // from several piled up.
                auto damaged = image;
                for (unsigned i = 0; i < 4; ++i) {
                    // Lowest byte first, as these formats store their numbers: 0x7FFFFFF0 is
                    // written as F0 FF FF 7F.
                    damaged[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
                }
                const auto info = ParseFixedFileInfo(damaged);
                // Either outcome is accepted, because some words have no bearing on finding the
                // version. What is returned must still carry the right signature.
                if (info) {
                    EXPECT_EQ(info->signature, platform::kFixedFileInfoSignature);
                }
            }
        }
    }
}

TEST(PeVersionResource, WrongSignatureOrKeyGivesNoVersion) {
    auto image = fixtures::BuildPe({});
    auto badKey = image;
    // The block takes the last 92 bytes: 6 for its three 16-bit header fields, 32 for the UTF-16
    // key with its closing zero, 2 of padding and 52 for the fixed block. The key therefore starts
    // 86 bytes before the end, and these offsets must change if the fixture ever puts something
    // after the block.
    const std::size_t keyAt = image.size() - 92 + 6;
    badKey[keyAt] = std::byte{'X'};
    EXPECT_FALSE(ParseFixedFileInfo(badKey));
    // Copied from the intact image, not from badKey, so that only the signature can be the reason
    // for refusal.
    auto badSignature = image;
    // The fixed block is the last 52 bytes and opens with its signature, so this clears the
    // signature's lowest byte.
    badSignature[image.size() - 52] = std::byte{0};
    EXPECT_FALSE(ParseFixedFileInfo(badSignature));
}

// One image built from its description, and the version it should give (none: nullopt).
template <typename Image>
struct ImageCase {
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    Image image;
    std::optional<Version4> expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ImageCase. Without it a parameter would be printed as a dump of its raw bytes.
template <typename Image>
void PrintTo(const ImageCase<Image>& c, std::ostream* out) {
    *out << c.name;
}

// Passed as the name generator of both tables below, with the image type spelled out there.
template <typename Image>
std::string CaseName(const testing::TestParamInfo<ImageCase<Image>>& info) {
    return info.param.name;
}

using NeCase = ImageCase<fixtures::NeVersion>;

class NeVersionResource : public testing::TestWithParam<NeCase> {};

// The file type is compared with the one the image was built from, so a row such as Library sets
// it once and need not repeat it as an expected value.
TEST_P(NeVersionResource, ReadsTheFixedBlockOfTheFirstVersionResource) {
    const NeCase& c = GetParam();
    const auto info = ParseFixedFileInfo(fixtures::BuildNe(c.image));
    if (c.expected) {
        ExpectVersion(info, *c.expected);
        EXPECT_EQ(info->fileType, c.image.fileType);
    } else {
        EXPECT_FALSE(info);
    }
}

// Fields a row leaves out keep the fixture's defaults, and designated initializers must follow the
// order of declaration. Accepted shifts run from 0 to 16, that is units of 1 to 65536 bytes, and
// 17 is the first refused. WideKey passes its length of 8 because a plain literal would end at the
// zero after "V". WrongSignature is off by one, and ValueLengthTooSmall is one byte short of the
// 52-byte fixed block.
INSTANTIATE_TEST_SUITE_P(
    Cases, NeVersionResource,
    testing::Values(
        NeCase{"Application", {.major = 3, .minor = 10, .build = 103, .revision = 1}, Version4{3, 10, 103, 1}},
        NeCase{"Library", {.major = 1, .minor = 2, .build = 3, .revision = 4, .fileType = 2}, Version4{1, 2, 3, 4}},
        NeCase{"NamedTypeSkipped", {.major = 2, .namedTypeFirst = true}, Version4{2, 0, 0, 0}},
        NeCase{"ByteAlignment", {.major = 4, .shift = 0}, Version4{4, 0, 0, 0}},
        NeCase{"SectorAlignment", {.major = 5, .shift = 9}, Version4{5, 0, 0, 0}},
        NeCase{"LargestAlignment", {.major = 6, .shift = 16}, Version4{6, 0, 0, 0}},
        NeCase{"TableOffsetPastEnd", {.tableOffset = 0xFFF0}, std::nullopt},
        NeCase{"ShiftTooLarge", {.shiftField = 17}, std::nullopt},
        NeCase{"ShiftHuge", {.shiftField = 0xFFFF}, std::nullopt},
        NeCase{"SkippedCountHuge", {.namedTypeFirst = true, .firstTypeCount = 0xFFFF}, std::nullopt},
        NeCase{"VersionCountHuge", {.firstTypeCount = 0xFFFF}, std::nullopt},
        NeCase{"VersionCountZero", {.firstTypeCount = 0}, std::nullopt},
        NeCase{"NoVersionType", {.namedTypeFirst = true, .versionType = false}, std::nullopt},
        NeCase{"NoTerminator", {.namedTypeFirst = true, .versionType = false, .terminated = false}, std::nullopt},
        NeCase{"ResourcePastEnd", {.resourceOffset = 0xFFFF}, std::nullopt},
        NeCase{"ResourceShorterThanBlock", {.resourceLength = 1}, std::nullopt},
        NeCase{"WrongKey", {.key = "VS_VERSION_INFX"}, std::nullopt},
        NeCase{"WideKey", {.key = std::string("V\0S\0_\0V\0", 8)}, std::nullopt},
        NeCase{"WrongSignature", {.signature = 0xFEEF04BE}, std::nullopt},
        NeCase{"ValueLengthTooSmall", {.valueLength = 51}, std::nullopt}),
    CaseName<fixtures::NeVersion>);

TEST(NeVersionResourceDamage, ManyEmptyTypesBeforeTheEndAreWalkedThrough) {
    // A table of nothing but empty type records, as long as the image allows, with no closing zero.
    auto image = fixtures::BuildNe({.versionType = false, .terminated = false});
    // The old size is kept because the added records begin there; resize fills the new bytes with
    // zeros.
    const std::size_t records = image.size();
    image.resize(records + 8 * 100000);
    // Each record is 8 bytes, and only the type is set, to 0x8001 in little-endian order. The
    // count stays 0, so no entries follow and the next record comes directly after. The type must
    // not be 0, which would close the table at once.
    for (std::size_t at = records; at < image.size(); at += 8) {
        image[at] = std::byte{0x01};
        image[at + 1] = std::byte{0x80};
    }
    EXPECT_FALSE(ParseFixedFileInfo(image));
}

using ElfCase = ImageCase<fixtures::ElfNote>;

class ElfPackageNote : public testing::TestWithParam<ElfCase> {};

// Compares signature and version only; unlike the NE test it makes no claim about the file type.
TEST_P(ElfPackageNote, ReadsTheVersionMember) {
    const auto info = ParseFixedFileInfo(fixtures::BuildElf(GetParam().image));
    if (GetParam().expected) {
        ExpectVersion(info, *GetParam().expected);
    } else {
        EXPECT_FALSE(info);
    }
}

// Replaces only the JSON, word size and byte order; owner, type and section name stay at the
// fixture's defaults.
fixtures::ElfNote Note(std::string json, bool is64 = true, bool bigEndian = false) {
    fixtures::ElfNote note;
    note.json = std::move(json);
    note.is64 = is64;
    note.bigEndian = bigEndian;
    return note;
}

// A note of another owner than "FDO", in the named section.
fixtures::ElfNote ForeignNote(std::string sectionName = ".note.gnu.build-id") {
    fixtures::ElfNote note;
    // The length is given because the owner's closing zero belongs to it; built from the bare
    // literal, the string would stop after three characters.
    note.owner = std::string("GNU\0", 4);
    note.type = 3;
    note.sectionName = std::move(sectionName);
    return note;
}

// The counterpart of ForeignNote: the usual owner in an unusual section. The table expects either
// the section name or the owner to be enough, and no version when both are foreign.
fixtures::ElfNote PackageNoteIn(std::string sectionName) {
    fixtures::ElfNote note;
    note.sectionName = std::move(sectionName);
    return note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ElfPackageNote,
    testing::Values(
        ElfCase{"FourParts64", Note(R"({"type":"deb","name":"q","version":"2.5.1.7"})"), Version4{2, 5, 1, 7}},
        ElfCase{"ThirtyTwoBitBigEndian", Note(R"({"version":"3.1"})", false, true), Version4{3, 1, 0, 0}},
        ElfCase{"SuffixAfterDigits", Note(R"({"name":"q","version":"1.2.3-4+deb12u1"})"), Version4{1, 2, 3, 0}},
        ElfCase{"FifthPartIgnored", Note(R"({"version":"1.2.3.4.5"})"), Version4{1, 2, 3, 4}},
        ElfCase{"VersionAfterNestedValues",
                Note(R"( { "deps" : [ {"version":"9.9"}, "x}" ], "n" : 12, "version" : "7.0" } )"),
                Version4{7, 0, 0, 0}},
        ElfCase{"PartTooLarge", Note(R"({"version":"70000.1"})"), std::nullopt},
        ElfCase{"NotDigits", Note(R"({"version":"v1.2"})"), std::nullopt},
        ElfCase{"NoVersionMember", Note(R"({"name":"q"})"), std::nullopt},
        ElfCase{"VersionNotText", Note(R"({"version":12})"), std::nullopt},
        ElfCase{"UnterminatedJson", Note(R"({"name":"q)"), std::nullopt},
        ElfCase{"ForeignNoteOnly", ForeignNote(), std::nullopt},
        ElfCase{"ForeignOwnerInPackageSection", ForeignNote(".note.package"), Version4{2, 5, 1, 7}},
        ElfCase{"PackageNoteInAnotherSection", PackageNoteIn(".note.other"), Version4{2, 5, 1, 7}}),
    CaseName<fixtures::ElfNote>);

TEST(ElfPackageNoteDamage, TruncatedAndScrambledImagesAreSafe) {
    // Cut short, an image either still holds the whole note and its section header, or
    // gives no version; never a wrong one.
    const auto image = fixtures::BuildElf({});
    const auto whole = ParseFixedFileInfo(image);
    ASSERT_TRUE(whole);
    for (std::size_t length = 0; length < image.size(); ++length) {
        const auto info = ParseFixedFileInfo({image.data(), length});
        if (info) {
            EXPECT_EQ(*info, *whole) << "length " << length;
        }
    }
    // Keeps the loop above from passing with a parser that finds the version at any length: half
    // an image has to give none.
    EXPECT_FALSE(ParseFixedFileInfo({image.data(), image.size() / 2}));
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 20000; ++round) {
        auto damaged = image;
        for (int flips = 0; flips < 4; ++flips) {
            // Up to four bytes change per round, fewer if a position comes up twice or a byte is
            // given its old value. The result is dropped because damage may leave a readable but
            // different version; the parser only has to return.
            damaged[random() % damaged.size()] = static_cast<std::byte>(random() & 0xFF);
        }
        (void)ParseFixedFileInfo(damaged);
    }
}

TEST(VersionResourceFiles, GarbageEmptyAndMissingFilesHaveNoVersion) {
    const quantavo::testing::TempDirectory scratch("qv-version");
    const auto& dir = scratch.path();
    std::mt19937 random(99);
    std::string garbage(4096, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    // Starts the noise like a DOS or Windows program, so that the first two bytes alone do not
    // give it away as something else.
    garbage.replace(0, 2, "MZ");
    WriteWholeFile(dir / "garbage.exe", garbage);
    WriteWholeFile(dir / "empty.dll", "");
    WriteWholeFile(dir / "text.txt", "Version=1.2.3\n");
    fixtures::WriteFile(dir / "real.exe", fixtures::BuildPe({5, 6, 7, 8}));
    // A shift of 16 places resources at multiples of 65536 bytes, which tests reading a file far
    // beyond its headers.
    fixtures::WriteFile(dir / "REAL16.DLL", fixtures::BuildNe({.major = 3, .minor = 1, .fileType = 2, .shift = 16}));
    fixtures::WriteFile(dir / "quantavo", fixtures::BuildElf({}));
    // Read from the file in pieces: a note far into a large file is found too.
    fixtures::ElfNote far;
    // 3 shifted left by 20 is 3145728 bytes, so the note lies 3 MiB further into the file.
    far.paddingBeforeNote = 3u << 20;
    fixtures::WriteFile(dir / "padded", fixtures::BuildElf(far));
    EXPECT_FALSE(platform::ReadFixedFileInfo(dir / "garbage.exe"));
    EXPECT_FALSE(platform::ReadFixedFileInfo(dir / "empty.dll"));
    EXPECT_FALSE(platform::ReadFixedFileInfo(dir / "text.txt"));
    EXPECT_FALSE(platform::ReadFixedFileInfo(dir / "missing.exe"));
    // A folder can be named but not read as a file; like a missing file it has to give no version.
    EXPECT_FALSE(platform::ReadFixedFileInfo(dir));
    ExpectVersion(platform::ReadFixedFileInfo(dir / "real.exe"), {5, 6, 7, 8});
    ExpectVersion(platform::ReadFixedFileInfo(dir / "REAL16.DLL"), {3, 1, 0, 0});
    ExpectVersion(platform::ReadFixedFileInfo(dir / "quantavo"), {2, 5, 1, 7});
    ExpectVersion(platform::ReadFixedFileInfo(dir / "padded"), {2, 5, 1, 7});
}

}  // namespace
