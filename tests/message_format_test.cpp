// Filling a message's named places.
#include <gtest/gtest.h>

#include <string>

#include "message_format.h"

namespace {

TEST(Fill, PutsEachValueInItsPlaceAndNothingElse)
{
    const struct {
        const char* message;
        std::string filled;
    } cases[] = {
        {"The text in \"{label}\" holds a character.", "The text in \"File Name(s)\" holds a character."},
        {"{operation} on COM{port}", "Backup on COM12"},
        {"{port}{port}", "1212"},
        {"no places", "no places"},
        {"", ""},
        // A brace that opens no known place stays, and what follows it is still read.
        {"{unknown} and {port}", "{unknown} and 12"},
        {"{ {port}", "{ 12"},
        {"a lone } and a lone {", "a lone } and a lone {"},
        {"{label", "{label"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fill(c.message, {{"label", "File Name(s)"}, {"operation", "Backup"}, {"port", "12"}}), c.filled)
            << c.message;
}

TEST(Fill, NeverReadsAValueAsAPlace)
{
    EXPECT_EQ(fill("{a}{b}", {{"a", "{b}"}, {"b", "x"}}), "{b}x");
    EXPECT_EQ(fill("[{path}]", {{"path", "C:\\{port}\\%OS%"}, {"port", "1"}}), "[C:\\{port}\\%OS%]");
}

}  // namespace
