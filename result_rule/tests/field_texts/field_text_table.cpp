/*
 * Reads the shared table of field texts into rows: lines that are blank or begin with '#' are
 * skipped, each other line is split at tabs into three columns, and each column is decoded from
 * its quoted pieces. Any unreadable file, malformed row or empty table throws std::runtime_error
 * naming the path and the line, with 0 standing for the whole file. Describe formats a row for
 * failure messages.
 */
#include "field_text_table.hpp"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace {

// The table's path as the test program opens it; the build defines it.
const char kTablePath[] = KESTRUNE_FIELD_TEXTS;

[[noreturn]] void Malformed(int line, const std::string& why) {
    throw std::runtime_error(std::string(kTablePath) + ":" + std::to_string(line) + ": " + why);
}

// A column: quoted pieces joined by '+', each optionally repeated as N*"...".
std::string ParseText(const std::string& column, int line) {
    std::string text;
    std::size_t at = 0;
    for (;;) {
        std::size_t count = 1;
        // A leading digit starts a repeat count: 3*"ab" gives "ababab".
        if (at < column.size() && std::isdigit(static_cast<unsigned char>(column[at]))) {
            const std::size_t star = column.find('*', at);
            if (star == std::string::npos) Malformed(line, "a count without *: " + column);
            count = std::stoul(column.substr(at, star - at));
            at = star + 1;
        }
        // The search starts after the opening quote so that it is not taken as the closing one; a
        // piece therefore cannot hold a quote.
        const std::size_t close = column.find('"', at + 1);
        if (at >= column.size() || column[at] != '"' || close == std::string::npos) {
            Malformed(line, "not a quoted text: " + column);
        }
        for (std::size_t i = 0; i < count; ++i) text += column.substr(at + 1, close - at - 1);
        at = close + 1;
        // A column must end right after a closing quote; an empty column fails as "not a quoted
        // text", while "" is a valid empty text.
        if (at == column.size()) return text;
        if (column[at] != '+') Malformed(line, "expected + between pieces: " + column);
        ++at;
    }
}

std::vector<std::string> SplitAtTabs(const std::string& line) {
    std::vector<std::string> columns;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
        columns.push_back(line.substr(from, tab - from));
    }
    columns.push_back(line.substr(from));
    return columns;
}

}  // namespace

std::vector<FieldTextRow> ReadFieldTextTable() {
    std::ifstream file(kTablePath);
    if (!file) Malformed(0, "cannot be read");
    std::vector<FieldTextRow> rows;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        // Dropping a trailing CR lets CRLF files read like LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        std::vector<std::string> columns = SplitAtTabs(line);
        // A fourth column that starts with '#' is a trailing comment.
        if (columns.size() == 4 && columns[3].rfind('#', 0) == 0) columns.pop_back();
        if (columns.size() != 3) Malformed(number, "expected three columns");
        rows.push_back({number, ParseText(columns[0], number), ParseText(columns[1], number),
                        ParseText(columns[2], number)});
    }
    if (rows.empty()) Malformed(0, "holds no rows");
    return rows;
}

std::string Describe(const FieldTextRow& row) {
    return "field_texts.tsv:" + std::to_string(row.line) + ": value \"" + row.value +
           "\", d.f. \"" + row.df + "\"";
}
