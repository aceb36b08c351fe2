// The storage over the real settings file: what the converter writes, it reads back.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "converter/engine/UserDefinedStorage.h"
#include "platform/Profile.h"
#include "platform/testing/ScriptedMessageBox.h"

namespace quantavo {
namespace {

namespace fs = std::filesystem;

class ProfileStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        directory = fs::temp_directory_path() / ("quantavo-userdefined-" + std::string(info->name()));
        fs::remove_all(directory);
        fs::create_directories(directory);
        file = directory / "quantavo.ini";
    }
    void TearDown() override { fs::remove_all(directory); }

    [[nodiscard]] std::string FileText() const {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path directory;
    fs::path file;
    platform::ProfileService profiles;
    platform::testing::ScriptedMessageBox messages;
};

TEST_F(ProfileStorageTest, ASavedTypeReadsBackAndShrinksOnDisk) {
    {
        std::ofstream out(file, std::ios::binary);
        out << "; my units\r\n[userdefconv1]\r\nunitcount=5\r\nUnit0=a|1|\r\nUnit1=b|1|\r\nUnit2=c|1|\r\n"
               "Unit3=d|1|\r\nUnit4=e|1|\r\n";
    }
    platform::ProfileSettings settings(profiles, file);
    UserDefinedStorage storage(settings);
    Catalogue catalogue(storage, messages);
    const std::array<std::string, 4> names{"One", "Two", "Three", "Four"};
    ASSERT_TRUE(storage.SaveUserDefinedType(1, names, {"micron\t1e-06\tµm", "inch\t.0254\tin"}, catalogue));

    EXPECT_EQ(storage.ReadUserDefinedRows(1), (std::vector<std::string>{"micron\t1e-06\tµm", "inch\t.0254\tin"}));
    const std::string text = FileText();
    EXPECT_NE(text.find("; my units"), std::string::npos);
    EXPECT_EQ(text.find("c|1|"), std::string::npos);
    EXPECT_EQ(text.find("e|1|"), std::string::npos);
    // Windows-1252 on disk: the micro sign is one byte.
    EXPECT_NE(text.find("1e-06|\xB5m"), std::string::npos);

    // A fresh program run sees the saved names and rows.
    platform::ProfileService laterRun;
    platform::ProfileSettings laterSettings(laterRun, file);
    UserDefinedStorage laterStorage(laterSettings);
    Catalogue later(laterStorage, messages);
    later.LoadUDTypeNames(laterSettings);
    later.LoadConversionType(ConvType::UserDefined1);
    EXPECT_EQ(later.ConvTypeName, "Two");
    ASSERT_EQ(later.UnitTable.size(), 2u);
    EXPECT_EQ(later.UnitTable[0].abbreviation, "µm");
    EXPECT_EQ(later.UnitTable[1].factor, ".0254");
}

}  // namespace
}  // namespace quantavo
