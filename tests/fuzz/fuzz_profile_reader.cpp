// SPDX-License-Identifier: LicenseRef-Quantavo
// Feeds arbitrary bytes to the profile reader and checks what must hold for any file: reading
// changes nothing, every listed key can be read, and an edit touches only what it names and
// leaves a document that reads back the same after a round trip through its bytes. A series
// of edits on one document leaves the bytes that the same edits leave when the document is
// read afresh from its bytes before each of them. Read as a list, a file gives what its bytes
// give as a settings file once every lone CR is an LF, and that reading takes no edits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Cp1252.h"
#include "platform/ProfileDocument.h"

namespace {

using platform::ProfileDocument;
using platform::ProfileLineEnds;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void RequireSameContent(const ProfileDocument& a, const ProfileDocument& b) {
    Require(a.Sections() == b.Sections());
    for (const auto& section : a.Sections()) {
        Require(a.Keys(section) == b.Keys(section));
        for (const auto& key : a.Keys(section)) {
            Require(a.Value(section, key).has_value());
            Require(a.Value(section, key) == b.Value(section, key));
        }
    }
}

void RequireReparsesTheSame(const ProfileDocument& document) {
    RequireSameContent(document, ProfileDocument(document.Bytes()));
}

// The input is "file bytes \x01 section \x01 key \x01 value"; missing parts are empty.
struct Input {
    std::string_view file, section, key, value;
};

Input Split(std::string_view data) {
    std::string_view parts[4];
    for (auto& part : parts) {
        const auto cut = data.find('\x01');
        part = data.substr(0, cut);
        data = cut == std::string_view::npos ? std::string_view() : data.substr(cut + 1);
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

// Whether two section names are the same name to the reader (blanks and letter case aside).
bool SameSectionName(std::string_view a, std::string_view b) {
    return ProfileDocument("[" + std::string(a) + "]\nk=1").Value(b, "k").has_value();
}

void CheckOthersUntouched(const ProfileDocument& before, const ProfileDocument& after, std::string_view section) {
    for (const auto& name : before.Sections()) {
        if (SameSectionName(name, section)) {
            continue;
        }
        Require(before.Keys(name) == after.Keys(name));
        for (const auto& key : before.Keys(name)) {
            Require(before.Value(name, key) == after.Value(name, key));
        }
    }
}

// Each name of the input taken in turn as section, key and value of an edit whose kind is the
// name's length; the document edited in place must stay the one read from its own bytes.
void CheckEditSeries(std::string_view file, std::string_view names) {
    ProfileDocument inPlace{file};
    std::string fresh(file);
    std::string_view parts[3];
    for (int edits = 0; edits < 16 && !names.empty(); ++edits) {
        for (auto& part : parts) {
            const auto cut = names.find('\x02');
            part = names.substr(0, cut);
            names = cut == std::string_view::npos ? std::string_view() : names.substr(cut + 1);
        }
        ProfileDocument reread{fresh};
        switch (parts[2].size() % 3) {
        case 0:
            if (!ProfileDocument::CanStore(parts[0], parts[1], parts[2])) {
                continue;
            }
            Require(inPlace.Set(parts[0], parts[1], parts[2]) == reread.Set(parts[0], parts[1], parts[2]));
            break;
        case 1: Require(inPlace.RemoveKey(parts[0], parts[1]) == reread.RemoveKey(parts[0], parts[1])); break;
        default: Require(inPlace.RemoveSection(parts[0]) == reread.RemoveSection(parts[0])); break;
        }
        fresh = reread.Bytes();
        Require(inPlace.Bytes() == fresh);
        Require(inPlace.Size() == fresh.size());
        RequireSameContent(inPlace, reread);
    }
}

// The bytes with every CR that no LF follows made an LF.
std::string LoneCrsAsLf(std::string_view bytes) {
    std::string lf(bytes);
    for (std::size_t i = 0; i < lf.size(); ++i) {
        if (lf[i] == '\r' && (i + 1 == lf.size() || lf[i + 1] != '\n')) {
            lf[i] = '\n';
        }
    }
    return lf;
}

void CheckListReading(const Input& input) {
    const ProfileDocument list(input.file, ProfileLineEnds::AlsoLoneCr);
    Require(list.Bytes() == input.file);
    const ProfileDocument lf(LoneCrsAsLf(input.file));
    RequireSameContent(list, lf);
    Require(list.Keys(input.section) == lf.Keys(input.section));
    Require(list.Value(input.section, input.key) == lf.Value(input.section, input.key));
    ProfileDocument edited = list;
    try {
        edited.RemoveKey(input.section, input.key);
        std::abort();
    } catch (const std::logic_error&) {
        Require(edited.Bytes() == input.file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto input = Split(bytes);

    Require(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(input.file)) == input.file);
    platform::Utf8ToCp1252(input.value);

    const ProfileDocument original(input.file);
    Require(original.Bytes() == input.file);
    RequireReparsesTheSame(original);

    if (ProfileDocument::CanStore(input.section, input.key, input.value)) {
        ProfileDocument edited = original;
        edited.Set(input.section, input.key, input.value);
        Require(edited.Value(input.section, input.key).has_value());
        if (input.value.find_first_of(" \t\"") == std::string_view::npos) {
            Require(edited.Value(input.section, input.key) == std::string(input.value));
        }
        RequireReparsesTheSame(edited);
        CheckOthersUntouched(original, edited, input.section);
    }

    ProfileDocument withoutKey = original;
    withoutKey.RemoveKey(input.section, input.key);
    Require(!withoutKey.Value(input.section, input.key).has_value());
    RequireReparsesTheSame(withoutKey);

    ProfileDocument withoutSection = original;
    withoutSection.RemoveSection(input.section);
    Require(withoutSection.Keys(input.section).empty());
    RequireReparsesTheSame(withoutSection);
    CheckOthersUntouched(original, withoutSection, input.section);

    CheckEditSeries(input.file, input.value);
    CheckListReading(input);
    return 0;
}
