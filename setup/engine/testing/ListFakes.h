// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Small doubles for the list parser: drive types by number and a directory qualifier that
// accepts what the real one accepts for well-formed text (a "\" from the third character on).
#include <map>
#include <string>

#include "setup/engine/SetupList.h"
#include "setup/engine/testing/StandardGlobals.h"

namespace quantavo::testing {

class FakeDriveTypes : public setup::IDriveTypes {
public:
    int GetDriveType(int driveNumber) override {
        ++queries;
        const auto found = types.find(driveNumber);
        return found == types.end() ? 1 : found->second;
    }
    std::map<int, int> types;  // drive number (0 = A:) -> Windows drive type
    int queries = 0;
};

class FakeQualifier : public setup::IDirectoryQualifier {
public:
    std::string QualifyDirectory(const std::string& text, bool mustExist, bool showMessage) override {
        flagsSeen = flagsSeen || mustExist || showMessage;
        lastText = text;
        ++calls;
        if (const auto found = answers.find(text); found != answers.end()) {
            return found->second;
        }
        if (text.find('\\', 2) == std::string::npos || setup::StartsWithDoubleSeparator(text)) {
            return {};
        }
        std::string qualified = text;
        setup::AppendSeparator(qualified);
        return qualified;
    }
    std::map<std::string, std::string> answers;  // fixed answers for particular texts
    std::string lastText;
    int calls = 0;
    bool flagsSeen = false;  // any call asked for must-exist or messages
};

inline setup::InstallGlobals TestGlobals() {
    setup::InstallGlobals globals;
    UseStandardGlobals(globals);
    return globals;
}

}  // namespace quantavo::testing
