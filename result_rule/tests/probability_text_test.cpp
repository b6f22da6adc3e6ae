#include "probability_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "chisquare/chisquare.hpp"
#include "field_texts/field_text_table.hpp"

namespace {

// Each row of the shared table: the two field texts give the row's result text.
TEST(ProbabilityText, EachRowOfTheFieldTextTableShowsItsResult) {
    const std::vector<FieldTextRow> rows = ReadFieldTextTable();
    for (const FieldTextRow& row : rows) {
        FieldText result = "untouched";
        ProbabilityText(row.value.c_str(), row.df.c_str(), result);
        EXPECT_EQ(result, row.result) << Describe(row);
    }
}

// Rows of the table where the classic routine raises: the rule shows the
// full-precision tail there, so these pairs must still raise in prob_chi2,
// or the table would no longer exercise that path.
TEST(ProbabilityText, TableRowsReachTheRoutineThatRaises) {
    const struct {
        const char* value;
        const char* df;
        const char* message;
    } raising[] = {
        {"1000", "1000", "Error in routine GSER:  a too large, ITMAX too small"},
        {"100002", "100000", "Error in routine GCF: a too large, ITMAX too small"},
        {"99999999959582955.49", "99999999000000000",
         "Error in routine GCF: a too large, exponent inexact"},
    };
    for (const auto& row : raising) {
        try {
            ChiSquare::prob_chi2(FieldNumber(row.value), FieldNumber(row.df));
            ADD_FAILURE() << row.value << ", " << row.df << " did not raise";
        } catch (const ChiSquare::XMsg& e) {
            EXPECT_STREQ(e.message, row.message);
        }
    }
}

TEST(FieldNumber, ReadsTheLeadingNumber) {
    EXPECT_EQ(FieldNumber("3.84146"), 3.84146);
    EXPECT_EQ(FieldNumber(" \t-2.5e1x"), -25.0);
    EXPECT_EQ(FieldNumber(""), 0.0);
    EXPECT_EQ(FieldNumber("3,5"), 3.0);
}

// The page's notes say how a field was read from the number and the length
// that the reading took; the length must end where the number ends, within
// the 80 characters that the window reads.
TEST(CutFieldNumber, GivesTheNumberAndTheLengthItTook) {
    const std::string blanks(80, ' ');
    const struct {
        std::string text;
        double number;
        int length;
    } cases[] = {
        {"3.84146", 3.84146, 7}, {"3,84", 3.0, 1},
        {"  5 x", 5.0, 3},       {"1e", 1.0, 1},
        {"1e-400", 0.0, 6},      {"0x10", 16.0, 4},
        {"abc", 0.0, 0},         {"", 0.0, 0},
        {blanks + "5", 0.0, 0},  {blanks.substr(1) + "12", 1.0, 80},
    };
    for (const auto& c : cases) {
        int length = -1;
        EXPECT_EQ(CutFieldNumber(c.text.c_str(), &length), c.number) << '"' << c.text << '"';
        EXPECT_EQ(length, c.length) << '"' << c.text << '"';
    }
}

}  // namespace
