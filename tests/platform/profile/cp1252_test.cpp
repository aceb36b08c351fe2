// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include <string>

#include "platform/Cp1252.h"

namespace {

using platform::Cp1252ToUtf8;
using platform::Utf8ToCp1252;

// Checks the conversion between UTF-8 and code page 1252 in two tables and one sweep. CodecCase
// rows have to convert exactly in both directions, and the sweep sends all 256 bytes to UTF-8 and
// back. LossyCase rows hold text the code page can't represent or malformed UTF-8, and go one way
// only.
struct CodecCase {
    const char* name;
    std::string utf8;
    std::string cp1252;
};

class Cp1252Codec : public ::testing::TestWithParam<CodecCase> {};

TEST_P(Cp1252Codec, MapsBothWays) {
    EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
    EXPECT_EQ(Cp1252ToUtf8(GetParam().cp1252), GetParam().utf8);
}

// The last row covers the five bytes the code page leaves unassigned: 0x81 becomes the control
// character U+0081 and returns as 0x81.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp1252Codec,
    ::testing::Values(CodecCase{"Ascii", "Top=1200", "Top=1200"},
                      CodecCase{"Angstrom", "\xC3\xA5ngstr\xC3\xB6m|1e-10|\xC3\x85", "\xE5ngstr\xF6m|1e-10|\xC5"},
                      CodecCase{"Micro", "\xC2\xB5", "\xB5"}, CodecCase{"SuperscriptThree", "kg/m\xC2\xB3", "kg/m\xB3"},
                      CodecCase{"EuroAndQuotes", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D", "\x80 \x93x\x94"},
                      CodecCase{"CapitalsOfHighRange", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", "\x8A\x8C\x8E\x9F"},
                      CodecCase{"MiddleDot", "ft\xC2\xB7lbf", "ft\xB7lbf"},
                      CodecCase{"UnassignedBytesAsControls", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
                                "\x81\x8D\x8F\x90\x9D"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

struct LossyCase {
    const char* name;
    std::string utf8;
    std::string cp1252;
};

class Cp1252Lossy : public ::testing::TestWithParam<LossyCase> {};

// There is no way back to check: a question mark doesn't tell which character it replaced.
TEST_P(Cp1252Lossy, WritesQuestionMarks) { EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), GetParam().cp1252); }

// A valid character gives one mark however long it is, so the four bytes of the emoji give "?".
// Malformed input gives one for each byte: the overlong pair gives two, the surrogate three.
// U+0080 is lost as well, since byte 0x80 is the euro sign. Some literals are split because a hex
// escape would take the following "b" as another digit.
INSTANTIATE_TEST_SUITE_P(Cases, Cp1252Lossy,
                         ::testing::Values(LossyCase{"Arrow",
                                                     "a\xE2\x86\x92"
                                                     "b",
                                                     "a?b"},
                                           LossyCase{"Emoji", "\xF0\x9F\x98\x80!", "?!"},
                                           LossyCase{"C1ControlWithACharacterOfItsOwn", "\xC2\x80", "?"},
                                           LossyCase{"SqrtSign", "\xE2\x88\x9A", "?"},
                                           LossyCase{"StrayContinuation",
                                                     "a\x80"
                                                     "b",
                                                     "a?b"},
                                           LossyCase{"TruncatedSequence", "a\xC3", "a?"},
                                           LossyCase{"Overlong", "\xC0\xAF", "??"},
                                           LossyCase{"Surrogate", "\xED\xA0\x80", "???"},
                                           LossyCase{"BeyondUnicode", "\xF4\x90\x80\x80", "????"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
