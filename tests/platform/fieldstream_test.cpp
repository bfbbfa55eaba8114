#include "platform/fieldstream.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

std::vector<std::string> allFields(std::string_view data) {
  FieldReader r(data);
  std::vector<std::string> out;
  while (auto f = r.next()) out.push_back(f->text);
  return out;
}

TEST(FieldReader, QuotedTextsHoldCommasAndLineEndsSeparate) {
  EXPECT_EQ(allFields("29.77,95.37,\"Houston, TX\",81,52\r\n"),
            (std::vector<std::string>{"29.77", "95.37", "Houston, TX", "81", "52"}));
  EXPECT_EQ(allFields("1,2\r\n3\n4\r5"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(allFields("   \"a b\" ,  7  ,x y\n"), (std::vector<std::string>{"a b", "7", "x y"}));
  EXPECT_EQ(allFields("\"\",\"\"\r\n"), (std::vector<std::string>{"", ""}));
  // A comma before the line end leaves an empty field; empty lines give none.
  EXPECT_EQ(allFields("1,\r\n\r\n\r\n2"), (std::vector<std::string>{"1", "", "2"}));
  EXPECT_EQ(allFields(""), std::vector<std::string>{});
  // A missing closing quote ends the text at the line end.
  EXPECT_EQ(allFields("\"open,1\n2"), (std::vector<std::string>{"open,1", "2"}));
}

TEST(FieldReader, NumbersAndLines) {
  FieldReader r("\"08/17/83\",\" 7:00\",27.3,abc\n5");
  auto d = r.next();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->quoted);
  EXPECT_EQ(d->line, 1);
  EXPECT_EQ(r.nextText(), " 7:00");
  EXPECT_EQ(r.nextNumber(), 27.3);
  EXPECT_EQ(r.nextNumber(), std::nullopt);  // a text where a number belongs
  EXPECT_EQ(r.line(), 2);
  EXPECT_EQ(r.nextNumber(), 5);
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(r.nextNumber(), std::nullopt);
}

TEST(FieldReader, SkipLineDropsTheRestOfALine) {
  FieldReader r("1,2,3\r\n4,5\r\n");
  EXPECT_EQ(r.nextText(), "1");
  r.skipLine();
  EXPECT_EQ(r.nextText(), "4");
}

TEST(FieldWriter, WritesTheDataFileForm) {
  FieldWriter w;
  w.number(29.77f).number(95.37f).text("Houston, TX").integer(81).integer(-88).endLine();
  w.text("x").endLine();
  EXPECT_EQ(w.str(), "29.77,95.37,\"Houston, TX\",81,-88\r\n\"x\"\r\n");
}

}  // namespace
}  // namespace kirvo
