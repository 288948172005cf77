// SPDX-License-Identifier: GPL-3.0-or-later
// The one UTF-8 encoder and decoder: calculator input and output, file paths.
#include "resources/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, EncodesEveryLengthAndReplacesWhatIsNoCodePoint) {
    struct Case {
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {L"x/2", "x/2"},
        {std::wstring(1, 0xE9), "\xC3\xA9"},             // é
        {std::wstring(1, 0x20AC), "\xE2\x82\xAC"},       // €
        {std::wstring(1, 0x1D465), "\xF0\x9D\x91\xA5"},  // mathematical italic x
        {std::wstring(1, 0xD800), "\xEF\xBF\xBD"},       // a lone surrogate
        {std::wstring(1, 0x110000), "\xEF\xBF\xBD"},     // beyond Unicode
        {L"a" + std::wstring(1, 0xDFFF) + L"b",
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeUtf8(c.text), c.bytes) << c.bytes;
}

TEST(Utf8, InvalidBytesDecodeOneReplacementEach) {
    const std::wstring r(1, 0xFFFD);
    EXPECT_EQ(DecodeUtf8("\xC3\xA9"), std::wstring(1, 0xE9));
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b"),
              L"a" + r + L"b");
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), r + r);          // overlong
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), r + r + r);  // encoded surrogate
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), r + r);          // cut short
    const std::wstring text = L"sin(x)" + std::wstring(1, 0x1D465);
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
}

}  // namespace
