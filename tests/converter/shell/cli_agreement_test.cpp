// SPDX-License-Identifier: LicenseRef-Quantavo
// The command line and the converter window give the same result and the same messages for
// the same conversion.
#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <vector>

#include "converter/engine/UnitTables.h"
#include "converter/engine/UserDefinedStorage.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "tests/converter/support/RunningConverter.h"
#include "tests/support/CaseName.h"
#include "tools/quantavo-convert/Converter.h"
#include "tools/quantavo-convert/Session.h"
#include "tools/quantavo-convert/UnitIndex.h"

namespace quantavo {
namespace {

// Runs one conversion twice, through the real window and through the command line's classes, and
// compares the result text and the messages. InTheWindow drives the program that the fixture keeps
// running, while OnTheCommandLine builds a session with settings and a message box of its own, so
// neither run sees what the other leaves behind. Both return a Seen, which the test compares field
// by field. No expected number is written down: the cases prove agreement, not correctness.
struct AgreementCase {
    std::string_view name;
    int type;
    std::string_view from;
    std::string_view to;
    std::string_view value;
    int format;
};

// The result box text and each message as "title: text".
struct Seen {
    std::string result;
    std::vector<std::string> messages;
    bool operator==(const Seen&) const = default;
};

// Keeps the order in which the boxes came up, so the two sides must also agree on the order of
// their messages.
std::vector<std::string> MessagesIn(const quantavo::testing::ScriptedMessageBox& box) {
    std::vector<std::string> messages;
    for (const auto& request : box.shown) {
        messages.push_back(request.title + ": " + request.text);
    }
    return messages;
}

class CliAgreementTest : public testing::RunningConverter, public ::testing::WithParamInterface<AgreementCase> {
protected:
    // The type is loaded first, because the units are then looked up by name in the lists it
    // fills. findText gives -1 for a name that is not in the list, which would leave that list
    // without a selection.
    Seen InTheWindow(const AgreementCase& c) {
        Window().LoadConversionType(c.type);
        Program().Converter().SelectAccuracyFormat(c.format);
        for (const int list : {kFromList, kToList}) {
            auto* combo = Window().findChild<QComboBox*>(QStringLiteral("cboUnit%1").arg(list));
            const std::string_view name = list == kFromList ? c.from : c.to;
            combo->setCurrentIndex(
                combo->findText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
        }
        // As pasted: the key filter would keep some of these values out.
        Box("txtInput")->setText(QString::fromUtf8(c.value.data(), static_cast<qsizetype>(c.value.size())));
        // Drops what the set-up may have shown, so only the messages of DoCalc are compared.
        messages.Reset();
        Window().DoCalc();
        return {ResultText().toStdString(), MessagesIn(messages)};
    }

    static Seen OnTheCommandLine(const AgreementCase& c) {
        testing::MemorySettings cliSettings;
        quantavo::testing::ScriptedMessageBox cliMessages;
        UserDefinedStorage userDefined(cliSettings, cliMessages);
        cli::Session session(userDefined, cliSettings);
        session.SelectFormat(c.format);
        cli::UnitIndex units(session);
        cli::Converter converter(session, units, cliMessages, cli::OnlyType(c.type));
        const auto shown = converter.Convert(c.value, c.from, c.to);
        EXPECT_TRUE(shown.has_value()) << shown.error();
        // Two things can be absent: the conversion as a whole, which the check above reports, and
        // the text inside a successful one, as when a message takes its place. Both give an empty
        // result here.
        return {shown && *shown ? std::string(**shown) : std::string(), MessagesIn(cliMessages)};
    }
};

TEST_P(CliAgreementTest, GivesWhatTheWindowShows) {
    const Seen window = InTheWindow(GetParam());
    const Seen commandLine = OnTheCommandLine(GetParam());
    // Every case gives a result or a message: agreeing on nothing would prove nothing.
    EXPECT_FALSE(window.result.empty() && window.messages.empty());
    EXPECT_EQ(commandLine.result, window.result);
    EXPECT_EQ(commandLine.messages, window.messages);
}

// The extreme values lie outside what a double can hold. 1e-400 is below its smallest value; 1e308
// parsecs would be about 3e334 ångströms; 1e-300 ångströms would be about 3e-327 parsecs.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliAgreementTest,
    ::testing::Values(
        AgreementCase{"converted", ConvType::Linear, "foot", "meter", "1", 14},
        AgreementCase{"two_decimals", ConvType::Linear, "meter", "foot", "1", 0},
        AgreementCase{"scientific", ConvType::Energy, "electronvolt", "joule", "3", 9},
        AgreementCase{"display_overflow", ConvType::Linear, "parsec", "ångström", "1", 6},
        AgreementCase{"zero_refused", ConvType::Linear, "foot", "meter", "0", 14},
        AgreementCase{"negative_refused", ConvType::Mass, "pound (avdp)", "kilogram", "-5", 14},
        AgreementCase{"too_small_refused", ConvType::Linear, "foot", "meter", "1e-400", 14},
        AgreementCase{"result_beyond_range", ConvType::Linear, "parsec", "ångström", "1e308", 14},
        AgreementCase{"result_underflowing", ConvType::Linear, "ångström", "parsec", "1e-300", 14},
        AgreementCase{"temperature", ConvType::Temperature, "degree Celsius", "degree Fahrenheit", "-40", 7},
        AgreementCase{"below_absolute_zero", ConvType::Temperature, "degree Fahrenheit", "kelvin", "-500", 14}),
    testing::CaseName());

}  // namespace
}  // namespace quantavo
