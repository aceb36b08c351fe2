// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "setup/engine/SetupList.h"

namespace setup {
namespace {

using namespace std::chrono;

struct LeadingCase {
    const char* text;
    double value;
};

// Leading blanks and a sign are allowed, but the sign must touch the number, so "- 4" is 0.
// Exponents are not read: 1e5 stops at the e and gives 1. Text without a number also gives 0, so a
// caller cannot tell "abc" from "0".
TEST(LeadingValue, ReadsTheNumberAtTheStart) {
    const LeadingCase cases[] = {
        {"12", 12},    {"  -12.5x", -12.5}, {"+3", 3},  {"abc", 0}, {"", 0},
        {".5", 0.5},   {"7.", 7},           {"1e5", 1}, {"- 4", 0}, {"3000000000", 3000000000.0},
        {"12abc", 12}, {"\t8", 8},
    };
    for (const LeadingCase& c : cases) {
        EXPECT_DOUBLE_EQ(LeadingValue(c.text), c.value) << '"' << c.text << '"';
    }
}

// start is where reading begins, counted from 1 like end.
struct NameCase {
    const char* line;
    std::size_t start;
    const char* name;
    bool failed;
    std::size_t end;  // 1-based position left behind (on the comma, or past the end)
};

// On success the position is left on the comma after the field or one past the end: "A.TXT,B" read
// from 1 ends at 6. On failure the name is empty and the position is where reading stopped. A
// start beyond the text is pulled back to one past its end, so "A" read from 5 gives 2. Blanks
// just inside the quotes are dropped as well.
TEST(TakeNameField, ReadsPlainAndQuotedNames) {
    const NameCase cases[] = {
        {"A.TXT,B", 1, "A.TXT", false, 6},
        {"  A B.TXT  ,x", 1, "A B.TXT", false, 12},
        {"x,LAST", 3, "LAST", false, 7},
        {"\"A,B.TXT\",x", 1, "A,B.TXT", false, 10},
        {" \" spaced \"  ,x", 1, "spaced", false, 14},
        {"\"END\"", 1, "END", false, 6},
        {"\"A\"x,B", 1, "", true, 4},  // text after the closing quote
        {"\"unclosed,B", 1, "", true, 12},
        {",B", 1, "", true, 1},  // empty
        {"   ,B", 1, "", true, 4},
        {"\"\",B", 1, "", true, 3},
        {"A", 5, "", true, 2},  // start past the end
    };
    for (const NameCase& c : cases) {
        // The position is both input and output, so each case works on its own copy.
        std::size_t position = c.start;
        bool failed = false;
        EXPECT_EQ(TakeNameField(c.line, position, failed), c.name) << c.line;
        EXPECT_EQ(failed, c.failed) << c.line;
        EXPECT_EQ(position, c.end) << c.line;
    }
}

struct DateCase {
    const char* text;
    bool valid;
    year_month_day date;
};

// A small year counts from 1900, so 97 is 1997 and 0 is 1900. The day must exist in that year:
// February 29 passes for 96 but not for 97. A time needs minutes as well as the hour, and 13:00
// cannot be combined with PM.
TEST(ListDate, AcceptsMonthDayYearWithAnOptionalTime) {
    const DateCase cases[] = {
        {"1/2/97", true, 1997y / January / 2},
        {"1/2/97 10:30:00", true, 1997y / January / 2},
        {"1/2/97 9:05 pm", true, 1997y / January / 2},
        {" 12/31/2001 ", true, 2001y / December / 31},
        {"5/6/0", true, 1900y / May / 6},
        {"2/29/96", true, 1996y / February / 29},
        {"2/29/97", false, {}},
        {"13/1/97", false, {}},
        {"0/1/97", false, {}},
        {"1/32/97", false, {}},
        {"1/2/97 25:00", false, {}},
        {"1/2/97 13:00 PM", false, {}},
        {"1/2/97 10", false, {}},
        {"1/2/97x", false, {}},
        {"1997-01-02", false, {}},
        {"1/2", false, {}},
        {"", false, {}},
        {"a/b/c", false, {}},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(IsListDate(c.text), c.valid) << '"' << c.text << '"';
        // The date of a refused case is only a filler and is not compared.
        if (c.valid) {
            EXPECT_EQ(ParseListDate(c.text), std::optional(c.date)) << c.text;
        }
    }
}

// The conversion is looser than IsListDate: it needs the two slashes but ignores what follows the
// year. Text it converts is therefore not proven to be a valid list date.
TEST(ListDate, ConversionNeedsTwoSlashes) {
    EXPECT_FALSE(ParseListDate("1/2").has_value());
    EXPECT_FALSE(ParseListDate("1997").has_value());
    EXPECT_EQ(ParseListDate("3/4/98 anything"), std::optional(1998y / March / 4));
}

struct VersionCase {
    const char* text;
    unsigned major, minor, build, revision;
};

// Absent pieces are 0, and so is a piece that is not a number, with the later ones keeping their
// place: 2.x.5 is 2, 0, 5, 0. A piece too large for 16 bits clears the whole version, including
// the pieces before it.
TEST(ParseVersionText, FillsFourPiecesOfSixteenBits) {
    const VersionCase cases[] = {
        {"3.0.0.12", 3, 0, 0, 12}, {"4.0", 4, 0, 0, 0},       {"1.2.3.4.5", 1, 2, 3, 4},
        {"70000", 0, 0, 0, 0},     {"1.70000.2", 0, 0, 0, 0}, {"32767.32767.32767.32767", 32767, 32767, 32767, 32767},
        {"", 0, 0, 0, 0},          {"2.x.5", 2, 0, 5, 0},
    };
    for (const VersionCase& c : cases) {
        VersionStamp stamp;
        // The nines make any piece that the parser fails to write show up as a wrong value.
        stamp.SetFileVersion(9, 9, 9, 9);
        ParseVersionText(c.text, stamp);
        EXPECT_EQ(stamp.Major(), c.major) << c.text;
        EXPECT_EQ(stamp.Minor(), c.minor) << c.text;
        EXPECT_EQ(stamp.Build(), c.build) << c.text;
        EXPECT_EQ(stamp.Revision(), c.revision) << c.text;
    }
}

// Each word packs two pieces, the first in the high 16 bits: 1 and 2 give 1 * 65536 + 2 =
// 0x00010002.
TEST(VersionStamp, FileVersionWordsSitWhereTheFixedBlockHasThem) {
    VersionStamp stamp;
    stamp.SetFileVersion(1, 2, 3, 4);
    EXPECT_EQ(stamp.words[2], 0x00010002u);
    EXPECT_EQ(stamp.words[3], 0x00030004u);
    EXPECT_TRUE(stamp.HasVersion());
    // The absent mark lives in the major piece alone, so setting it leaves the minor number
    // intact.
    stamp.SetMajor(VersionStamp::kAbsentMajor);
    EXPECT_FALSE(stamp.HasVersion());
    EXPECT_EQ(stamp.Minor(), 2);
}

struct SeparatorCase {
    const char* path;
    const char* result;
};

// A path that ends in a backslash once its trailing blanks are ignored comes back unchanged,
// blanks included. A forward slash does not count as a closing separator, so one backslash is
// added after it.
TEST(AppendSeparator, AddsOneBackslashAfterTrailingBlanksGo) {
    const SeparatorCase cases[] = {
        {"C:\\APPS", "C:\\APPS\\"},
        {"C:\\APPS\\", "C:\\APPS\\"},
        {"C:\\APPS  ", "C:\\APPS\\"},
        {"C:\\APPS\\ ", "C:\\APPS\\ "},
        {"", "\\"},
        {"C:/APPS/", "C:/APPS/\\"},
    };
    for (const SeparatorCase& c : cases) {
        std::string path = c.path;
        AppendSeparator(path);
        EXPECT_EQ(path, c.result) << '"' << c.path << '"';
    }
}

// The two kinds of slash may be mixed, but the pair must stand at the very start; later pairs do
// not count.
TEST(StartsWithDoubleSeparator, AnyPairOfSlashesOrBackslashes) {
    for (const char* text : {"\\\\srv", "\\/srv", "//srv", "/\\srv", "\\\\"}) {
        EXPECT_TRUE(StartsWithDoubleSeparator(text)) << text;
    }
    for (const char* text : {"", "\\", "\\srv\\\\", "C:\\\\", "a//"}) {
        EXPECT_FALSE(StartsWithDoubleSeparator(text)) << text;
    }
}

struct RemoteCase {
    const char* line;
    bool valid;
    const char* address;
    const char* protocol;
    int level;
};

// The level must be exactly one digit from 0 to 6, with no blank before it. Address and protocol
// may be empty, but an address made only of blanks is refused. An address with a comma in it has
// to be quoted.
TEST(ParseRemoteLine, AddressProtocolAndOneDigitLevel) {
    const RemoteCase cases[] = {
        {"SERVER1,ncacn_ip_tcp,2", true, "SERVER1", "ncacn_ip_tcp", 2},
        {",,0", true, "", "", 0},
        {",ncacn_nb_nb,6", true, "", "ncacn_nb_nb", 6},
        {"\"host,with comma\",tcp,1", true, "host,with comma", "tcp", 1},
        {" SERVER1 , tcp ,3", true, "SERVER1", "tcp", 3},
        {"SERVER1,,4", true, "SERVER1", "", 4},
        {"SERVER1,tcp,7", false, "", "", 0},
        {"SERVER1,tcp,22", false, "", "", 0},
        {"SERVER1,tcp,", false, "", "", 0},
        {"SERVER1,tcp,a", false, "", "", 0},
        {"SERVER1,tcp, 2", false, "", "", 0},
        {"SERVER1,tcp", false, "", "", 0},
        {"SERVER1", false, "", "", 0},
        {"\"SERVER1,tcp,2", false, "", "", 0},
        {" ,tcp,2", false, "", "", 0},
    };
    for (const RemoteCase& c : cases) {
        RemoteDetails details;
        EXPECT_EQ(ParseRemoteLine(c.line, details), c.valid) << c.line;
        // After a refusal the details are not compared, so their content then is not fixed by this
        // test.
        if (c.valid) {
            EXPECT_EQ(details.NetworkAddress, c.address) << c.line;
            EXPECT_EQ(details.NetworkProtocol, c.protocol) << c.line;
            EXPECT_EQ(details.AuthLevel, c.level) << c.line;
        }
    }
}

// The raw value comes last, exactly as passed in, so the user can see which line was refused.
TEST(InvalidLineMessage, ListPathSectionAndRawValueWithTheirLineFeeds) {
    EXPECT_EQ(InvalidLineMessage("W:\\SETUP.LST", "Files", "0,,A.TXT,A.TXT"),
              "W:\\SETUP.LST\n\nInvalid line in setup information file!\n\nSection:  Files\n"
              "0,,A.TXT,A.TXT");
}

}  // namespace
}  // namespace setup
