// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/InstalledRecord.h"

#include <charconv>
#include <functional>

#include "platform/Cp1252.h"
#include "platform/ProfileDocument.h"

namespace setup {

namespace {

// Turns an installation record into the text of a profile file and back again. RecordText drives a
// RecordWriter, which appends sections and keys to one string; ParseRecord drives a RecordReader,
// which looks keys up by section. Neither helper stops its caller at the point of trouble: each
// remembers a problem, and the caller checks once at the end, before the result is handed out.
// Counts are written ahead of the lists and numbered sections they describe, and the reader relies
// on them to know how many to ask for. Both directions must therefore agree on section names,
// keys, numbering and which keys may be absent.
constexpr std::string_view kHeadSection = "Installation";
constexpr std::string_view kFoldersSection = "Folders";
constexpr std::string_view kMenuSection = "Menu";
constexpr std::string_view kFileSection = "File ";
constexpr std::string_view kSettingSection = "Setting ";
constexpr std::string_view kRegistrationSection = "Registration ";
constexpr std::string_view kUnfinishedSection = "Unfinished";
constexpr std::string_view kUnfinishedFileSection = "Unfinished File ";
constexpr std::string_view kUnfinishedFoldersSection = "Unfinished Folders";
constexpr std::string_view kUnfinishedSettingSection = "Unfinished Setting ";
constexpr std::string_view kUnfinishedMenuSection = "Unfinished Menu";
constexpr std::string_view kMenuRefreshKey = "MenuRefreshPending";

// The values index kCountKeys, so the two must stay in the same order. The counts arrays in
// WriteUnfinished and RecordText follow that order as well: a member inserted in the middle
// without changing them would store one list's size under another list's key.
enum class Count { Files, Folders, Settings, MenuFiles, Registrations };
// The unfinished run's counts are the first four of these.
constexpr std::size_t kUnfinishedCounts = 4;
// These are the keys as they stand in the file, so renaming one makes records already written fail
// to parse for want of a count.
constexpr std::string_view kCountKeys[] = {"Files", "Folders", "Settings", "MenuFiles", "Registrations"};

std::string_view CountKey(Count count) { return kCountKeys[static_cast<int>(count)]; }

// Writes sections of keys; every value is quoted, so blanks and quotes at its ends survive.
class RecordWriter {
public:
    // The line before already ends in CR LF, so the extra CR LF puts a blank line ahead of every
    // section but the first. The name is also kept unconverted, because Key needs it to ask
    // whether a value can be stored there.
    void Section(std::string_view name) {
        section_ = name;
        text_ += text_.empty() ? "[" : "\r\n[";
        text_ += platform::Utf8ToCp1252(name);
        text_ += "]\r\n";
    }
    void Key(std::string_view key, std::string_view value) {
        // An unstorable value is only noted, and its text is still appended, so the text must not
        // be used while Unstorable() is not empty. A later one replaces an earlier one. The note
        // holds at least the "=", so even an empty key and value could not make it look like no
        // problem.
        if (!platform::ProfileDocument::CanStore(section_, key, value)) {
            unstorable_ = std::string(key) + "=" + std::string(value);
        }
        text_ += key;
        text_ += "=\"";
        text_ += platform::Utf8ToCp1252(value);
        text_ += "\"\r\n";
    }
    // Counts and sizes of unsigned type need a cast at the call: std::size_t converts equally well
    // to std::int64_t and to bool, which makes the overload ambiguous.
    void Key(std::string_view key, std::int64_t value) { Key(key, std::to_string(value)); }
    // The explicit string_view matters: a plain character pointer converts to bool before it
    // converts to string_view, so without it this overload would call itself without end.
    void Key(std::string_view key, bool value) { Key(key, std::string_view(value ? "1" : "0")); }
    // Keys run from 1, as RecordReader::List expects. An empty list still writes its section
    // heading, with no keys beneath it.
    template <typename T>
    void List(std::string_view section, const std::vector<T>& items) {
        Section(section);
        for (std::size_t i = 0; i < items.size(); ++i) {
            Key(std::to_string(i + 1), items[i]);
        }
    }
    [[nodiscard]] const std::string& Unstorable() const { return unstorable_; }
    // Moves the text out, so this is the last call on a writer, after Unstorable() has been looked
    // at.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
    std::string section_;
    std::string unstorable_;
};

// Turns a position counted from 0 into a section name counted from 1: "File " with index 0 gives
// "File 1". The prefix brings its own blank.
std::string Numbered(std::string_view prefix, std::size_t index) {
    return std::string(prefix) + std::to_string(index + 1);
}

platform::Result<InstalledRecord> Invalid(std::string subject) {
    return platform::Fail(std::make_error_code(std::errc::invalid_argument), std::move(subject));
}

// Reads the keys of a document, noting the first that is missing or malformed.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : document_(bytes) {}

    // An absent key is no problem here, unlike in Text. The section name is converted because the
    // document is searched in the file's own Windows-1252 bytes; the key is passed as it is, so
    // keys have to stay plain ASCII.
    std::optional<std::string> Optional(std::string_view section, std::string_view key) const {
        const auto value = document_.Value(platform::Utf8ToCp1252(section), key);
        return value ? std::optional(platform::Cp1252ToUtf8(*value)) : std::nullopt;
    }
    // A missing key is noted and read as empty, which lets callers fill a whole struct without
    // checking each field. A key that is present with an empty value is accepted.
    std::string Text(std::string_view section, std::string_view key) {
        auto value = Optional(section, key);
        if (!value) {
            Note(section, key);
        }
        return value.value_or("");
    }
    // The whole text has to be the number: "12x", an empty value, a leading blank and a number too
    // large for T are all noted as malformed. T also sets the sign rule, so "-1" is refused as a
    // count but accepted as a time.
    template <typename T>
    T Number(std::string_view section, std::string_view key) {
        const auto text = Text(section, key);
        T value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            Note(section, key);
        }
        return value;
    }
    bool Flag(std::string_view section, std::string_view key) {
        const auto text = Text(section, key);
        if (text != "0" && text != "1") {
            Note(section, key);
        }
        return text == "1";
    }
    // The loop also stops at the first problem. A damaged count of many millions thus ends at the
    // first missing key instead of growing the vector to that size.
    std::vector<std::string> List(std::string_view section, std::size_t count) {
        std::vector<std::string> items;
        for (std::size_t i = 0; i < count && problem_.empty(); ++i) {
            items.push_back(Text(section, std::to_string(i + 1)));
        }
        return items;
    }
    // Calls read with "File 1", "File 2" and so on, and stops at a problem as List does. The item
    // being read when the problem arose is still added, so the result counts only while Problem()
    // is empty.
    template <typename T>
    std::vector<T> Sections(std::string_view prefix, std::size_t count,
                            const std::function<T(RecordReader&, const std::string&)>& read) {
        std::vector<T> items;
        for (std::size_t i = 0; i < count && problem_.empty(); ++i) {
            items.push_back(read(*this, Numbered(prefix, i)));
        }
        return items;
    }
    [[nodiscard]] const std::string& Problem() const { return problem_; }

private:
    void Note(std::string_view section, std::string_view key) {
        // The first problem is kept because later ones are often its consequences: a missing
        // number is noted by Text and then again by Number, as an empty text.
        if (problem_.empty()) {
            problem_ = "[" + std::string(section) + "] " + std::string(key);
        }
    }

    platform::ProfileDocument document_;
    std::string problem_;
};

void WriteSettings(RecordWriter& out, std::string_view prefix, const std::vector<RecordedSetting>& settings) {
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const auto& setting = settings[i];
        out.Section(Numbered(prefix, i));
        out.Key("File", setting.File);
        out.Key("Section", setting.Section);
        out.Key("Key", setting.Key);
        // Leaving the key out is how "was not there before" is stored. Old="" means something
        // else: the setting existed with an empty value.
        if (setting.OldValue) {
            out.Key("Old", *setting.OldValue);
        }
        out.Key("New", setting.NewValue);
        if (!setting.Backup.empty()) {
            out.Key("Backup", setting.Backup);
        }
    }
}

std::vector<RecordedSetting> ReadSettings(RecordReader& in, std::string_view prefix, std::size_t count) {
    return in.Sections<RecordedSetting>(prefix, count, [](RecordReader& r, const std::string& section) {
        RecordedSetting setting;
        setting.File = r.Text(section, "File");
        setting.Section = r.Text(section, "Section");
        setting.Key = r.Text(section, "Key");
        setting.OldValue = r.Optional(section, "Old");
        setting.NewValue = r.Text(section, "New");
        setting.Backup = r.Optional(section, "Backup").value_or("");
        return setting;
    });
}

void WriteUnfinished(RecordWriter& out, const UnfinishedRun& run) {
    out.Section(kUnfinishedSection);
    const std::size_t counts[] = {run.Files.size(), run.Folders.size(), run.Settings.size(), run.MenuFiles.size()};
    // Ties the array to the number of count keys an unfinished run uses, so adding a list to one
    // and not the other does not compile.
    static_assert(std::size(counts) == kUnfinishedCounts);
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        out.Key(kCountKeys[i], static_cast<std::int64_t>(counts[i]));
    }
    for (std::size_t i = 0; i < run.Files.size(); ++i) {
        out.Section(Numbered(kUnfinishedFileSection, i));
        out.Key("Path", run.Files[i].Path);
        out.Key("Backup", run.Files[i].Backup);
    }
    out.List(kUnfinishedFoldersSection, run.Folders);
    WriteSettings(out, kUnfinishedSettingSection, run.Settings);
    out.List(kUnfinishedMenuSection, run.MenuFiles);
}

std::optional<UnfinishedRun> ReadUnfinished(RecordReader& in) {
    // WriteUnfinished always writes this count, even when it is 0, so its presence tells whether
    // there is an unfinished run at all. Once it is there, the other counts are required.
    if (!in.Optional(kUnfinishedSection, CountKey(Count::Files))) {
        return std::nullopt;
    }
    const auto count = [&](Count which) { return in.Number<std::size_t>(kUnfinishedSection, CountKey(which)); };
    const auto files = count(Count::Files);
    const auto folders = count(Count::Folders);
    const auto settings = count(Count::Settings);
    const auto menuFiles = count(Count::MenuFiles);
    UnfinishedRun run;
    run.Files = in.Sections<PlannedFile>(kUnfinishedFileSection, files,
                                         [](RecordReader& r, const std::string& section) {
                                             return PlannedFile{r.Text(section, "Path"), r.Text(section, "Backup")};
                                         });
    run.Folders = in.List(kUnfinishedFoldersSection, folders);
    run.Settings = ReadSettings(in, kUnfinishedSettingSection, settings);
    run.MenuFiles = in.List(kUnfinishedMenuSection, menuFiles);
    return run;
}

}  // namespace

std::string RecordText(const InstalledRecord& record) {
    RecordWriter out;
    out.Section(kHeadSection);
    out.Key("Title", record.Title);
    out.Key("Version", record.Version);
    out.Key("Destination", record.Destination);
    const std::size_t counts[] = {record.Files.size(), record.Folders.size(), record.Settings.size(),
                                  record.MenuFiles.size(), record.Registrations.size()};
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        out.Key(kCountKeys[i], static_cast<std::int64_t>(counts[i]));
    }
    // Written only when set; ParseRecord takes its absence as false.
    if (record.MenuRefreshPending) {
        out.Key(kMenuRefreshKey, true);
    }
    for (std::size_t i = 0; i < record.Files.size(); ++i) {
        const auto& file = record.Files[i];
        out.Section(Numbered(kFileSection, i));
        out.Key("Path", file.Path);
        out.Key("Size", static_cast<std::int64_t>(file.Size));
        out.Key("Modified", file.ModifiedNs);
        out.Key("SHA256", file.Sha256);
        // A change time of 0 means not known and is left out; reading leaves the field at its
        // default of 0, so the record comes back equal.
        if (file.ChangedNs != 0) {
            out.Key("Changed", file.ChangedNs);
        }
        out.Key("Kept", file.Kept);
        out.Key("Replaced", file.Replaced);
        out.Key("Backup", file.Backup);
    }
    out.List(kFoldersSection, record.Folders);
    WriteSettings(out, kSettingSection, record.Settings);
    out.List(kMenuSection, record.MenuFiles);
    for (std::size_t i = 0; i < record.Registrations.size(); ++i) {
        out.Section(Numbered(kRegistrationSection, i));
        out.Key("File", record.Registrations[i].FilePath);
        out.Key("As", record.Registrations[i].RegisterAs);
    }
    if (record.Unfinished) {
        WriteUnfinished(out, *record.Unfinished);
    }
    // Checked before the text is taken, so a record that could not be read back as it was never
    // reaches the caller.
    if (!out.Unstorable().empty()) {
        throw std::invalid_argument("the installation record cannot hold " + out.Unstorable());
    }
    return out.Take();
}

platform::Result<InstalledRecord> ParseRecord(std::string_view bytes) {
    RecordReader in(bytes);
    InstalledRecord record;
    record.Title = in.Text(kHeadSection, "Title");
    record.Version = in.Text(kHeadSection, "Version");
    record.Destination = in.Text(kHeadSection, "Destination");
    const auto count = [&](Count which) { return in.Number<std::size_t>(kHeadSection, CountKey(which)); };
    const auto files = count(Count::Files);
    const auto folders = count(Count::Folders);
    const auto settings = count(Count::Settings);
    const auto menuFiles = count(Count::MenuFiles);
    const auto registrations = count(Count::Registrations);
    record.Files = in.Sections<RecordedFile>(kFileSection, files, [](RecordReader& r, const std::string& section) {
        RecordedFile file;
        file.Path = r.Text(section, "Path");
        file.Size = r.Number<std::uint64_t>(section, "Size");
        file.ModifiedNs = r.Number<std::int64_t>(section, "Modified");
        file.Sha256 = r.Text(section, "SHA256");
        // Asks first whether the key is there, then reads it strictly: an absent change time is
        // fine, a malformed one makes the record invalid.
        if (r.Optional(section, "Changed")) {
            file.ChangedNs = r.Number<std::int64_t>(section, "Changed");
        }
        file.Kept = r.Flag(section, "Kept");
        file.Replaced = r.Flag(section, "Replaced");
        file.Backup = r.Text(section, "Backup");
        return file;
    });
    record.Folders = in.List(kFoldersSection, folders);
    record.Settings = ReadSettings(in, kSettingSection, settings);
    record.MenuFiles = in.List(kMenuSection, menuFiles);
    record.Registrations = in.Sections<RecordedRegistration>(
        kRegistrationSection, registrations, [](RecordReader& r, const std::string& section) {
            return RecordedRegistration{r.Text(section, "File"), r.Text(section, "As")};
        });
    // More lenient than Flag: a missing key, or any value but "1", reads as false and is not noted
    // as a problem.
    record.MenuRefreshPending = in.Optional(kHeadSection, kMenuRefreshKey) == "1";
    record.Unfinished = ReadUnfinished(in);
    // The one check for everything read above. Until here the record may be half filled with empty
    // texts and zeros, and on a problem it is dropped whole.
    if (!in.Problem().empty()) {
        return Invalid("installation record: " + in.Problem());
    }
    return record;
}

}  // namespace setup
