/*
 * Checks how JsonObjectMembers renders each kind of JSON value and that a repeated name keeps its
 * last value. It also checks that white space may follow the object and gives the exact text of
 * each error, including the offset where parsing stopped.
 */
#include "config/json_object.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace hv::config {
namespace {

using Members = std::map<std::string, std::string>;

TEST(JsonObjectMembersTest, ValuesBecomeText) {
  // Several rows are edge cases. -0 keeps its sign. 18446744073709551616 becomes a rounded float.
  // 1000000 and 0.00001 switch to exponent form while 0.0001 stays fixed. Nested containers render
  // recursively, and the nested object is sorted and loses its duplicate key.
  auto got = JsonObjectMembers(R"({
    "s": "text", "t": true, "f": false, "z": null,
    "int": 6, "big": 12345678, "million": 1000000, "small": 0.0001, "tiny": 0.00001,
    "half": 0.5, "neg": -0, "huge": 18446744073709551616, "exact": 5.409760742964738e+124,
    "tenth": 0.1, "esc": "a\"b\u00e9\n",
    "arr": [1, "x", [true, null]], "obj": {"z": 1, "a": "b", "z": 2}, "empty": {}
  })");
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(*got, (Members{
                      {"s", "text"},
                      {"t", "true"},
                      {"f", "false"},
                      {"z", "<nil>"},
                      {"int", "6"},
                      {"big", "1.2345678e+07"},
                      {"million", "1e+06"},
                      {"small", "0.0001"},
                      {"tiny", "1e-05"},
                      {"half", "0.5"},
                      {"neg", "-0"},
                      {"huge", "1.8446744073709552e+19"},
                      {"exact", "5.409760742964738e+124"},
                      {"tenth", "0.1"},
                      {"esc", "a\"b\xC3\xA9\n"},
                      {"arr", "[1 x [true <nil>]]"},
                      {"obj", "map[a:b z:2]"},
                      {"empty", "map[]"},
                  }));
}

TEST(JsonObjectMembersTest, RepeatedNameKeepsLastValueAndSpaceMayFollow) {
  auto got = JsonObjectMembers("{\"a\": 1, \"b\": 2, \"a\": \"last\"} \n\t");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, (Members{{"a", "last"}, {"b", "2"}}));
}

// Offsets count the bytes consumed before the error: "   " stops at 3, and "{} x" stops at 3 after
// the object and one space.
TEST(JsonObjectMembersTest, Errors) {
  const struct {
    std::string contents;
    std::string error;
  } cases[] = {
      {"", "invalid JSON at offset 0: incomplete JSON"},
      {"   ", "invalid JSON at offset 3: incomplete JSON"},
      {"{\"a\":1", "invalid JSON at offset 6: incomplete JSON"},
      {"{} x", "invalid JSON at offset 3: extra data"},
      {"{'a':1}", "invalid JSON at offset 1: syntax error"},
      {"{\"a\":1,}", "invalid JSON at offset 7: syntax error"},
      {"{/*c*/}", "invalid JSON at offset 1: syntax error"},
      {"{\"a\":\"\xff\"}", "invalid JSON at offset 6: syntax error"},
      {"[1]", "configuration is not a JSON object but an array"},
      {"\"x\"", "configuration is not a JSON object but a string"},
      {"6", "configuration is not a JSON object but a number"},
      {"null", "configuration is not a JSON object but null"},
      {"true", "configuration is not a JSON object but true"},
      {"{\"a\":1e400}", "JSON number 1e400 is out of range"},
      {"{\"a\":[-1e400]}", "JSON number -1e400 is out of range"},
      {"{\"a\":" + std::string(40, '[') + std::string(40, ']') + "}",
       "invalid JSON at offset 36: too deep"},
  };
  // For the nesting row, the five characters of {"a": plus 31 accepted brackets give offset 36.
  // That is where the bracket that would make a 33rd level, counting the object, is refused.
  for (const auto& c : cases) {
    auto got = JsonObjectMembers(c.contents);
    EXPECT_EQ(got.error().message(), c.error) << c.contents;
  }
}

}  // namespace
}  // namespace hv::config
