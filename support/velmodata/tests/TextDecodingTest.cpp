/*
 * Checks that CTextDecoding::decodeBytes turns raw bytes into wide text line by line, keeping a
 * line as UTF-8 when it is valid UTF-8 and otherwise reading each of its bytes as a code page 1252
 * character. It also checks that isValidUtf8 rejects sequences beyond the Unicode range.
 */
#include <gtest/gtest.h>

#include "velmodata/TextDecoding.h"

namespace {
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::wstring expected;
};

class TextDecodingTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextDecodingTest, DecodesEachLineOnItsOwn)
{
    const DecodeCase& c = GetParam();
    // ToStdWstring lets EXPECT_EQ compare and print the result as a standard wide string.
    EXPECT_EQ(CTextDecoding::decodeBytes(c.bytes).ToStdWstring(), c.expected);
}

// Each case's name becomes its test name through the final lambda, so names must stay unique and
// be made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextDecodingTest,
    ::testing::Values(
        DecodeCase{"Empty", "", L""},
        DecodeCase{"Ascii", "plain text\r\n", L"plain text\r\n"},
        DecodeCase{"Utf8", "caf\xC3\xA9 \xE2\x82\xAC", L"caf\u00E9 \u20AC"},
        DecodeCase{"FourByteUtf8", "\xF0\x9F\x98\x80", L"\U0001F600"},
        DecodeCase{"Cp1252", "caf\xE9 \x80 \x93quoted\x94", L"caf\u00E9 \u20AC \u201Cquoted\u201D"},
        DecodeCase{"UndefinedCp1252ByteIsC1", "\x81", L"\u0081"},
        // One bad line does not spoil its valid neighbours.
        DecodeCase{"MixedLines", "\xC3\xA9\n\xE9\n\xC3\xA9", L"\u00E9\n\u00E9\n\u00E9"},
        DecodeCase{"OverlongIsNotUtf8", "\xC0\xAF", L"\u00C0\u00AF"},
        DecodeCase{"SurrogateIsNotUtf8", "\xED\xA0\x80", L"\u00ED\u00A0\u20AC"},
        DecodeCase{"TruncatedSequenceIsNotUtf8", "ab\xE2\x82", L"ab\u00E2\u201A"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(TextDecodingValidity, RejectsCodePointsAboveUnicode)
{
    EXPECT_TRUE(CTextDecoding::isValidUtf8("\xF4\x8F\xBF\xBF", 4));
    EXPECT_FALSE(CTextDecoding::isValidUtf8("\xF4\x90\x80\x80", 4));
    EXPECT_FALSE(CTextDecoding::isValidUtf8("\xF5\x80\x80\x80", 4));
}
}  // namespace
