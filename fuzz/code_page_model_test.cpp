// The Win32 layer's conversions over the code-page model: what each pair decodes, what it refuses,
// and 932's lead bytes as Wine reads them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "code_page.h"
#include "code_page_model.h"

namespace {

// One decoding case: bytes read in codePage while pair is in use, and the exact UTF-8 they must
// give.
struct Decoded {
    CodePagePair pair;
    UINT codePage;
    std::string bytes;
    std::string utf8;
};

class FromCodePage : public testing::TestWithParam<Decoded> {};

TEST_P(FromCodePage, DecodesAsTheSystemDoes)
{
    const auto& c = GetParam();
    // The pair is state shared by the whole model and outlives the test, so each case sets its own
    // before converting.
    useCodePages(c.pair);
    EXPECT_EQ(fromCodePage(c.codePage, c.bytes), c.utf8) << c.pair.ansi << "/" << c.pair.oem;
}

// In the 932 case the trail bytes 0x5C and 0x5E are a backslash and a caret in ASCII, so reading
// bytes singly would change the text.
INSTANTIATE_TEST_SUITE_P(Pairs, FromCodePage, testing::Values(
    Decoded{{1252, 437}, CP_ACP, "caf\xe9 \x80", "caf\xc3\xa9 \xe2\x82\xac"},
    Decoded{{1252, 437}, CP_OEMCP, "\x81\x01", "\xc3\xbc\x01"},
    Decoded{{1252, 850}, CP_OEMCP, "\x81\xd5", "\xc3\xbc\xc4\xb1"},
    Decoded{{1251, 866}, CP_ACP, "\xc4\xe0", "\xd0\x94\xd0\xb0"},
    Decoded{{1251, 866}, CP_OEMCP, "\x84\xa0", "\xd0\x94\xd0\xb0"},
    Decoded{{932, 932}, CP_ACP, "\x95\x5c\x83\x5e", "\xe8\xa1\xa8\xe3\x82\xbf"},
    // A lead byte takes the next byte with it, a CR too, and stands for U+30FB where that makes no pair.
    Decoded{{932, 932}, CP_ACP, "a\x83\r\n", "a\xe3\x83\xbb\n"},
    Decoded{{932, 932}, CP_ACP, "\x83", "\xe3\x83\xbb"}));

// One encoding case; bytes is nullopt where the conversion must refuse the text.
struct Encoded {
    CodePagePair pair;
    UINT codePage;
    std::string utf8;
    std::optional<std::string> bytes;
};

class ToCodePage : public testing::TestWithParam<Encoded> {};

TEST_P(ToCodePage, GivesTheBytesOrNothingWhenACharacterWouldNotComeBack)
{
    const auto& c = GetParam();
    useCodePages(c.pair);
    EXPECT_EQ(toCodePage(c.codePage, c.utf8), c.bytes) << c.pair.ansi << "/" << c.pair.oem << " " << c.utf8;
}

// The model writes '?' for a character the page lacks, so a typed question mark must still be told
// apart from a loss and accepted.
INSTANTIATE_TEST_SUITE_P(Pairs, ToCodePage, testing::Values(
    Encoded{{1252, 437}, CP_ACP, "\xe2\x82\xac", "\x80"},
    Encoded{{1252, 437}, CP_OEMCP, "\xe2\x82\xac", std::nullopt},
    Encoded{{1252, 850}, CP_OEMCP, "\xc3\xbc", "\x81"},
    Encoded{{1251, 866}, CP_ACP, "M\xc3\xbcller", std::nullopt},
    Encoded{{932, 932}, CP_OEMCP, "\xe8\xa1\xa8|", "\x95\x5c|"},
    Encoded{{932, 932}, CP_ACP, "?", "?"},
    Encoded{{932, 932}, CP_ACP, "\xf0\x9f\x98\x80", std::nullopt}));

// The letter in the first check is 0xFC in 1252 and 0x81 in 850; getting 0x81 shows that the OEM
// bytes are returned.
TEST(BatchLineBytes, NeedsBothCodePagesAndCountsOemBytes)
{
    useCodePages({1252, 850});
    EXPECT_EQ(batchLineBytes("\xc3\xbc"), std::optional<std::string>("\x81"));
    EXPECT_EQ(batchLineBytes("\xc4\xb1"), std::nullopt) << "in 850 but not in 1252";
    EXPECT_EQ(batchLineBytes("\xe2\x82\xac"), std::nullopt) << "in 1252 but not in 850";
    useCodePages({932, 932});
    // Three UTF-8 bytes count as two here; a refusal would become an empty string and fail the
    // comparison.
    EXPECT_EQ(batchLineBytes("\xe8\xa1\xa8").value_or("").size(), 2u);
}

}  // namespace
