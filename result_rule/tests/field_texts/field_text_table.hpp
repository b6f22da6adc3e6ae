// The table of field texts and the result text that the window shows for
// them, kept in result_rule/tests/data/field_texts.tsv (its header describes
// the format) and shared by the result-rule test and the end-to-end test.
#ifndef KESTRUNE_FIELD_TEXT_TABLE_HPP
#define KESTRUNE_FIELD_TEXT_TABLE_HPP

#include <string>
#include <vector>

struct FieldTextRow {
    int line;  // in the table file, for failure messages
    std::string value;
    std::string df;
    std::string result;
};

// Reads the table that the build names. Throws std::runtime_error, naming the
// line, when the file cannot be read or a row is malformed.
std::vector<FieldTextRow> ReadFieldTextTable();

// "field_texts.tsv:12: value "  5", d.f. "2"", for failure messages.
std::string Describe(const FieldTextRow& row);

#endif  // KESTRUNE_FIELD_TEXT_TABLE_HPP
