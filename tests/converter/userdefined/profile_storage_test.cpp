// SPDX-License-Identifier: LicenseRef-Quantavo
// The storage over the real settings file: what the converter writes, it reads back.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <functional>

#include "converter/engine/UserDefinedStorage.h"
#include "platform/Profile.h"
#include "platform/testing/ScriptedMessageBox.h"

namespace quantavo {
namespace {

namespace fs = std::filesystem;

// Runs the storage of user-defined types against a real settings file and checks both what is read
// back and the bytes on disk. Each test gets its own temporary folder and builds settings, storage
// and catalogue on top of it, in that order, since each is made from the one before. A second
// ProfileService on the same path plays another program or a later run, so the file is all the two
// sides share. SavedMeanwhile sits between storage and settings to place such a foreign save
// between two reads.
class ProfileStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests of this fixture can run side by
        // side without touching each other's file.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        directory = fs::temp_directory_path() / ("quantavo-userdefined-" + std::string(info->name()));
        // Clears what a run that ended before TearDown left behind; a missing folder is no error
        // for remove_all.
        fs::remove_all(directory);
        fs::create_directories(directory);
        // Only the path is set. The file itself comes from the test or from the first save.
        file = directory / "quantavo.ini";
    }
    void TearDown() override { fs::remove_all(directory); }

    [[nodiscard]] std::string FileText() const {
        // Binary mode leaves line ends and single bytes as they are on disk, which the search for
        // the one-byte micro sign needs.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path directory;
    fs::path file;
    platform::ProfileService profiles;
    quantavo::testing::ScriptedMessageBox messages;
};

TEST_F(ProfileStorageTest, ASavedTypeReadsBackAndShrinksOnDisk) {
    {
        // The inner block closes the stream, so the text is on disk before the storage reads it.
        // The section and count key are in lower case here, and the old count of 5 must be found
        // all the same.
        std::ofstream out(file, std::ios::binary);
        out << "; my units\r\n[userdefconv1]\r\nunitcount=5\r\nUnit0=a|1|\r\nUnit1=b|1|\r\nUnit2=c|1|\r\n"
               "Unit3=d|1|\r\nUnit4=e|1|\r\n";
    }
    platform::ProfileSettings settings(profiles, file);
    UserDefinedStorage storage(settings, messages);
    Catalogue catalogue(storage);
    const std::array<std::string, 4> names{"One", "Two", "Three", "Four"};
    ASSERT_TRUE(storage.SaveUserDefinedType(1, names, {"micron\t1e-06\tµm", "inch\t.0254\tin"}, catalogue));

    EXPECT_EQ(storage.ReadUserDefinedRows(1), (std::vector<std::string>{"micron\t1e-06\tµm", "inch\t.0254\tin"}));
    const std::string text = FileText();
    EXPECT_NE(text.find("; my units"), std::string::npos);
    // Two new rows replace only Unit0 and Unit1. The old rows c and e disappear only because the
    // save deletes rows up to the old count.
    EXPECT_EQ(text.find("c|1|"), std::string::npos);
    EXPECT_EQ(text.find("e|1|"), std::string::npos);
    // Windows-1252 on disk: the micro sign is one byte.
    EXPECT_NE(text.find("1e-06|\xB5m"), std::string::npos);

    // A fresh program run sees the saved names and rows.
    platform::ProfileService laterRun;
    // A new service has read nothing yet, so the values below can only come from the file.
    platform::ProfileSettings laterSettings(laterRun, file);
    UserDefinedStorage laterStorage(laterSettings, messages);
    Catalogue later(laterStorage);
    later.LoadUDTypeNames(laterSettings);
    const TypeLoaded loaded = later.LoadConversionType(ConvType::UserDefined1);
    EXPECT_EQ(loaded.lists.names, (std::vector<std::string>{"micron", "inch"}));
    EXPECT_EQ(later.ConvTypeName(), "Two");
    ASSERT_EQ(later.UnitTable().size(), 2u);
    EXPECT_EQ(later.UnitTable()[0].abbreviation, "µm");
    EXPECT_EQ(later.UnitTable()[1].factor, ".0254");
}

// The settings file through this program's service, while another program saves the file
// again right after this one's n-th read of a key.
class SavedMeanwhile : public platform::ISettings {
public:
    SavedMeanwhile(platform::ISettings& inner, int afterReads, std::function<void()> otherProgramSaves)
        : inner_(inner), afterReads_(afterReads), otherProgramSaves_(std::move(otherProgramSaves)) {}
    // The value is taken before the other program saves, so the n-th read still returns the old
    // text and only later reads could see the new one. The equality test lets the save happen
    // once.
    std::string ReadSetting(std::string_view section, std::string_view key, std::string_view defaultValue) override {
        std::string value = inner_.ReadSetting(section, key, defaultValue);
        if (++reads_ == afterReads_) otherProgramSaves_();
        return value;
    }
    // A hold taken on this wrapper has to reach the real settings, or reads after the foreign save
    // could return the later file.
    void HoldReads() override { inner_.HoldReads(); }
    void ReleaseReads() override { inner_.ReleaseReads(); }
    platform::Result<> WriteSetting(std::string_view section, std::string_view key, std::string_view value) override {
        return inner_.WriteSetting(section, key, value);
    }
    platform::Result<> DeleteSettingKey(std::string_view section, std::string_view key) override {
        return inner_.DeleteSettingKey(section, key);
    }
    platform::Result<> WriteSettings(const platform::ProfileEdits& edits) override {
        return inner_.WriteSettings(edits);
    }
    // The reader given to editsOf comes from inner_, so reads through it do not count towards
    // afterReads_.
    platform::Result<> UpdateSettings(
        const std::function<platform::ProfileEdits(const platform::SettingsReader& now)>& editsOf) override {
        return inner_.UpdateSettings(editsOf);
    }
    platform::Result<> DeleteSettingsFile() override { return inner_.DeleteSettingsFile(); }
    [[nodiscard]] std::filesystem::path SettingsPath() const override { return inner_.SettingsPath(); }

private:
    platform::ISettings& inner_;
    int afterReads_;
    std::function<void()> otherProgramSaves_;
    int reads_ = 0;
};

constexpr int kSavedRows = 6;

// One save of slot 0 by another program: every factor is `factor`.
void SaveSlotZero(const fs::path& file, const std::string& factor) {
    platform::ProfileService otherProgram;
    platform::ProfileEdits edits;
    edits.Set("UserDefConv0", "UnitCount", std::to_string(kSavedRows));
    for (int row = 0; row < kSavedRows; ++row) {
        edits.Set("UserDefConv0", "Unit" + std::to_string(row), "u" + std::to_string(row) + "|" + factor + "|");
    }
    // ASSERT_TRUE needs a function that returns void, and a failure ends only this helper, not the
    // calling test.
    ASSERT_TRUE(otherProgram.Apply(file, edits));
}

// A type's rows are one reading of the file: a save by another program in the middle of the
// reads reaches none of them.
TEST_F(ProfileStorageTest, ATypesRowsComeFromOneSaveWhileAnotherProgramSaves) {
    SaveSlotZero(file, "1");
    platform::ProfileSettings settings(profiles, file);
    // The other save comes after the third read, when some of the six rows are still unread. A
    // mixed load would show factor 2 in those.
    SavedMeanwhile reading(settings, 3, [&] { SaveSlotZero(file, "2"); });
    UserDefinedStorage storage(reading, messages);
    Catalogue catalogue(storage);
    static_cast<void>(catalogue.LoadConversionType(ConvType::UserDefined0));
    ASSERT_EQ(catalogue.UnitTable().size(), std::size_t{kSavedRows});
    for (const UnitRow& row : catalogue.UnitTable()) {
        EXPECT_EQ(row.factor, "1") << row.name;
    }
    EXPECT_EQ(storage.ReadUserDefinedRows(0).back(), "u5\t2\t") << "a later read sees the later save";
}

// An editor save writes what was edited in it, from the file as it is when it saves: a name
// another program changed since the editor read the names stays.
TEST_F(ProfileStorageTest, ASaveKeepsANameAnotherProgramChangedMeanwhile) {
    platform::ProfileSettings settings(profiles, file);
    UserDefinedStorage storage(settings, messages);
    Catalogue catalogue(storage);
    ASSERT_TRUE(storage.SaveUserDefinedType(0, {"One", "Two", "Three", "Four"}, {"a\t1\t"}, catalogue));
    ASSERT_TRUE(platform::ProfileService().WriteString(file, "UserDefConvTypes", "UDConvType1", "Renamed"));

    // Entry 1 of this copy still says "Two", as the catalogue does. Only entry 0 differs, so only
    // that name may reach the file.
    std::array<std::string, 4> edited = catalogue.UDTypeNames();
    edited[0] = "First";
    ASSERT_TRUE(storage.SaveUserDefinedType(0, edited, {"b\t2\t"}, catalogue));
    platform::ProfileService laterRun;
    EXPECT_EQ(laterRun.ReadString(file, "UserDefConvTypes", "UDConvType0", ""), "First");
    EXPECT_EQ(laterRun.ReadString(file, "UserDefConvTypes", "UDConvType1", ""), "Renamed");
    EXPECT_EQ(catalogue.UDTypeNames(), (std::array<std::string, 4>{"First", "Renamed", "Three", "Four"}));
}

}  // namespace
}  // namespace quantavo
