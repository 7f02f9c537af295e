/*
 * Feeds markup strings to the parser and flattens the resulting runs into one string such as
 * "[255,0,0:red]", so that a table row states the colours and the split points together. A last
 * check covers turning a packed number into a colour.
 */
#include <gtest/gtest.h>

#include "game/SimpleHtmlParse.h"

namespace {

using engine::Color3B;

std::string describe(const std::vector<FormatString>& runs) {
  std::string out;
  for (const FormatString& r : runs)
    out += "[" + std::to_string(r.color.r) + "," + std::to_string(r.color.g) + "," + std::to_string(r.color.b) + ":" +
           r.text + "]";
  return out;
}

TEST(SimpleHtmlParseTest, RunsOfPlainAndColouredText) {
  struct Case {
    const char* markup;
    const char* runs;
  };
  const Case cases[] = {
      {"plain words", "[255,255,255:plain words]"},
      {"A<color=FF0000>red</color>B", "[255,255,255:A][255,0,0:red][255,255,255:B]"},
      {"<color=00FF00>go</color> on", "[0,255,0:go][255,255,255: on]"},
      {"<color=0000FF>open", "[0,0,255:open]"},
      // Broken tags stay as text.
      {"a<color>b", "[255,255,255:a<color>b]"},
      {"a<colorFF", "[255,255,255:a<colorFF]"},
      {"x<b>y", "[255,255,255:x<b>y]"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(SimpleHtmlParse::parseString(c.markup)), c.runs) << c.markup;
  // The highest of the three bytes is red: 0x123456 gives 0x12, 0x34, 0x56.
  EXPECT_EQ(SimpleHtmlParse::int2ccc3(0x123456), Color3B(0x12, 0x34, 0x56));
}

}  // namespace
