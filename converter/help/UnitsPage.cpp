// SPDX-License-Identifier: LicenseRef-Quantavo
// Writes the help page of the built-in units from the unit tables themselves, so that the page
// never drifts from what the converter offers.
//   quantavo_units_page OUTPUT.html
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/ConvType.h"
#include "converter/engine/Fields.h"
#include "converter/engine/UnitTables.h"

namespace {

using quantavo::BuiltInTypeName;
using quantavo::BuiltInUnitRecords;

// Builds one static HTML page from the compiled-in unit tables and writes it to the path given on
// the command line. WritePage first emits a row of links, one per built-in type, and then a
// section with a table for each through WriteType. Both passes take their types from BuiltInTypes
// and their ids from Anchor, which is what makes each link meet its heading. Names and
// abbreviations pass through Escaped on their way into the markup.
enum UnitField { kName = 0, kFactor = 1, kAbbreviation = 2 };

// As HTML that shows the text as stored: blanks in a row stay (a name has two).
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // Only a blank that directly follows a plain blank is replaced, so a run alternates: three
        // blanks become a blank, "&nbsp;" and a blank, which a browser shows at full width and can
        // still wrap.
        if (c == ' ' && !escaped.empty() && escaped.back() == ' ') {
            escaped += "&nbsp;";
            continue;
        }
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The factor as the arithmetic reads it, in the shortest form that keeps its 15 digits.
std::string FactorShown(const std::string& factor) {
    char shown[40];
    // %.15g drops trailing zeros, so "0.30480" is shown as 0.3048. Its longest output is well
    // under 40 characters.
    std::snprintf(shown, sizeof shown, "%.15g", std::strtod(factor.c_str(), nullptr));
    return shown;
}

// Lowercase letters with one hyphen for each run of other characters, digits included, and none at
// either end: "Area (Land)" gives "area-land". The id needs no escaping for that reason.
std::string Anchor(std::string_view typeName) {
    std::string anchor;
    for (const char c : typeName) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            // In ASCII the bit 0x20 is all that separates an upper-case letter from its lower-case
            // form; a lower-case letter already has it set.
            anchor += static_cast<char>(c | 0x20);
        } else if (!anchor.empty() && anchor.back() != '-') {
            anchor += '-';
        }
    }
    while (!anchor.empty() && anchor.back() == '-') {
        anchor.pop_back();
    }
    return anchor;
}

std::vector<std::vector<std::string>> Units(int type) {
    std::vector<std::vector<std::string>> units;
    for (const std::string_view record : BuiltInUnitRecords(type)) {
        std::vector<std::string> fields;
        quantavo::SplitFields(record, '|', fields);
        // Guarantees all three fields, so callers can index by UnitField even when a record is
        // short.
        fields.resize(kAbbreviation + 1);
        units.push_back(fields);
    }
    return units;
}

void WriteType(std::ostream& page, int type) {
    const std::string name(BuiltInTypeName(type));
    const auto units = Units(type);
    page << "<h2 id=\"" << Anchor(name) << "\">" << Escaped(name) << "</h2>\n";
    if (type == quantavo::ConvType::Temperature) {
        page << "<p>Temperatures are converted by formula, not by a factor.</p>\n";
    } else {
        std::string base;
        for (const auto& unit : units) {
            // The exact comparison is sound because a factor written as 1 converts to exactly 1.0.
            // Several units may qualify, and they are then listed with commas.
            if (std::strtod(unit[kFactor].c_str(), nullptr) == 1.0) {
                base += (base.empty() ? "" : ", ") + Escaped(unit[kName]);
            }
        }
        page << "<p>Base unit: " << base << ". A unit's factor is its size in the base unit.</p>\n";
    }
    page << "<table>\n<tr><th>Unit</th><th>Abbreviation</th><th>Factor</th></tr>\n";
    for (const auto& unit : units) {
        const bool formula = type == quantavo::ConvType::Temperature;
        page << "<tr><td>" << Escaped(unit[kName]) << "</td><td>" << Escaped(unit[kAbbreviation]) << "</td><td>"
             << (formula ? std::string("formula") : FactorShown(unit[kFactor])) << "</td></tr>\n";
    }
    page << "</table>\n";
}

// The user-defined slots lie in the middle of the index range and have neither a built-in name nor
// records, so they are skipped rather than cut off at the end.
std::vector<int> BuiltInTypes() {
    std::vector<int> types;
    for (int type = 0; type < quantavo::kConvTypeCount; ++type) {
        if (!quantavo::IsUserDefinedType(type)) {
            types.push_back(type);
        }
    }
    return types;
}

void WritePage(std::ostream& page) {
    page << "<!DOCTYPE html>\n"
            "<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Built-in units</title>\n"
            "<link rel=\"stylesheet\" href=\"style.css\"></head><body>\n"
            "<h1>Built-in units</h1>\n"
            "<p>Every built-in conversion type with its units in the order of the unit lists, the\n"
            "abbreviation shown under each box, and the factor Quantavo converts with.</p>\n<p>";
    // Empty for the first link only, so that the bars stand between links.
    const char* separator = "";
    for (const int type : BuiltInTypes()) {
        const std::string name(BuiltInTypeName(type));
        page << separator << "<a href=\"#" << Anchor(name) << "\">" << Escaped(name) << "</a>";
        separator = " | ";
    }
    page << "</p>\n";
    for (const int type : BuiltInTypes()) {
        WriteType(page, type);
    }
    page << "</body></html>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quantavo_units_page OUTPUT.html\n";
        return 2;
    }
    // Binary mode keeps each "\n" as a single byte on Windows too, so the page has the same bytes
    // on every platform.
    std::ofstream page(argv[1], std::ios::binary | std::ios::trunc);
    WritePage(page);
    // Buffered output may fail only when it is pushed out, so the flush must precede the test. A
    // failed open also leaves the stream in a failed state, so one test covers both.
    page.flush();
    if (!page) {
        std::cerr << "quantavo_units_page: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
