#include "probability_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "chisquare/chisquare.hpp"
#include "field_texts/field_text_table.hpp"

namespace {

// Each row of the shared table: the two field texts give the row's result
// text, or raise where the window shows "no result", leaving the result as
// it was.
TEST(ProbabilityText, EachRowOfTheFieldTextTableShowsItsResult) {
    const std::vector<FieldTextRow> rows = ReadFieldTextTable();
    for (const FieldTextRow& row : rows) {
        FieldText result = "untouched";
        try {
            ProbabilityText(row.value.c_str(), row.df.c_str(), result);
            EXPECT_EQ(result, row.result) << Describe(row);
        } catch (const ChiSquare::XMsg& e) {
            EXPECT_EQ(row.result, kNoResultText) << Describe(row) << " raised: " << e.message;
            EXPECT_STREQ(result, "untouched") << Describe(row);
        }
    }
}

TEST(ProbabilityText, ErrorOfTheProbabilityPassesThroughAndLeavesTheResult) {
    const struct {
        const char* value;
        const char* df;
        const char* message;
    } raising[] = {
        {"1000", "1000", "Error in routine GSER:  a too large, ITMAX too small"},
        {"100002", "100000", "Error in routine GCF: a too large, ITMAX too small"},
        // Found by fuzzing: showed a 103-digit number, cut to the field.
        {"99999999959582955.49", "99999999000000000",
         "Error in routine GCF: a too large, exponent inexact"},
    };
    for (const auto& row : raising) {
        FieldText result = "untouched";
        try {
            ProbabilityText(row.value, row.df, result);
            ADD_FAILURE() << row.value << ", " << row.df << " did not raise";
        } catch (const ChiSquare::XMsg& e) {
            EXPECT_STREQ(e.message, row.message);
        }
        EXPECT_STREQ(result, "untouched");
    }
}

TEST(FieldNumber, ReadsTheLeadingNumber) {
    EXPECT_EQ(FieldNumber("3.84146"), 3.84146);
    EXPECT_EQ(FieldNumber(" \t-2.5e1x"), -25.0);
    EXPECT_EQ(FieldNumber(""), 0.0);
    EXPECT_EQ(FieldNumber("3,5"), 3.0);
}

}  // namespace
