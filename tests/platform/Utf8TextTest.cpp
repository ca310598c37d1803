// UTF-8 checking and repair of raw name bytes, at the edges of each sequence length.
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8Text.h"
#include "tests/support/TestNames.h"

namespace {

const std::string kFffd = "\xEF\xBF\xBD";

struct Utf8Case {
  std::string input;
  std::string expected;
};

class Utf8RepairTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8RepairTest, IllFormedPartsBecomeOneReplacementEach) {
  EXPECT_EQ(ToValidUtf8(GetParam().input), GetParam().expected);
  EXPECT_TRUE(IsValidUtf8(ToValidUtf8(GetParam().input)));
  EXPECT_EQ(IsValidUtf8(GetParam().input), GetParam().input == GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8RepairTest,
    ::testing::Values(Utf8Case{"plain.txt", "plain.txt"}, Utf8Case{"文件\xF0\x9F\x98\x80", "文件\xF0\x9F\x98\x80"},
                      Utf8Case{"a\xFF"
                               "b",
                               "a" + kFffd + "b"},
                      Utf8Case{"\x80\x80", kFffd + kFffd}, Utf8Case{"\xE6\x96", kFffd},  // truncated at the end
                      Utf8Case{"\xE6\x96x", kFffd + "x"},                                // truncated before ASCII
                      Utf8Case{"\xC0\xAF", kFffd + kFffd},                               // overlong "/"
                      Utf8Case{"\xED\xA0\x80", kFffd + kFffd + kFffd},                   // a surrogate
                      Utf8Case{"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},       // above U+10FFFF
                      // C4 BC happens to be U+013C.
                      Utf8Case{"gbk\xCE\xC4\xBC\xFE", "gbk" + kFffd + "\xC4\xBC" + kFffd}, Utf8Case{"", ""},
                      // The first and last character of each length are valid; one below the first is overlong.
                      Utf8Case{"\x7F\xC2\x80\xDF\xBF", "\x7F\xC2\x80\xDF\xBF"}, Utf8Case{"\xC1\xBF", kFffd + kFffd},
                      Utf8Case{"\xE0\xA0\x80\xEF\xBF\xBF", "\xE0\xA0\x80\xEF\xBF\xBF"},
                      Utf8Case{"\xE0\x9F\xBF", kFffd + kFffd + kFffd},
                      Utf8Case{"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
                      Utf8Case{"\xF0\x8F\xBF\xBF", kFffd + kFffd + kFffd + kFffd},
                      Utf8Case{"\xF5\x80\x80\x80", kFffd + kFffd + kFffd + kFffd},
                      // Either side of the surrogates.
                      Utf8Case{"\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},
                      Utf8Case{"\xF0\x9F\x98", kFffd},  // a four-byte character cut short
                      Utf8Case{"中\x80文", "中" + kFffd + "文"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return IndexedTestName(info.index, info.param.input); });

}  // namespace
