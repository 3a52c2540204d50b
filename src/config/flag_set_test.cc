/*
 * Tests how FlagSet parses arguments, records options through Set, defines options, faults on a
 * redefined name, accepts a program-supplied Value kind, and writes an error followed by the usage
 * listing. The Options fixture binds one option of each built-in kind to its own member variables.
 * The table-driven tests compare three outcomes after Parse: the rendered values of all options,
 * the names recorded as set, and the remaining arguments. Every case builds a fresh Options or
 * FlagSet, so nothing carries over from one case to the next.
 */
#include "config/flag_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"

namespace hv::config::flag_set_test {
namespace {

using std::chrono::nanoseconds;
using ::testing::ElementsAre;

// One option of each kind: -b (bool), -n (int), -u (uint), -f (float), -s (string),
// -d (duration).
class Options {
 public:
  Options() {
    // A null output discards the error text and usage listing that each failing table case would
    // otherwise write to standard error.
    flags.SetOutput(nullptr);
    flags.BoolVar(&b, "b", false, "a bool");
    flags.IntVar(&n, "n", 0, "an int");
    flags.Uint64Var(&u, "u", 0, "a uint");
    flags.Float64Var(&f, "f", 0, "a float");
    flags.StringVar(&s, "s", "", "a string");
    flags.DurationVar(&d, "d", nanoseconds(0), "a duration");
  }
  // The options' values, for comparing whole outcomes.
  std::string Values() const {
    std::string out;
    // VisitAll goes in name order, so the text always lists b d f n s u in that order, each entry
    // followed by a space, as in kDefaults.
    flags.VisitAll([&](const Flag& fl) { out += fl.name + "=" + fl.value->String() + " "; });
    return out;
  }
  std::string SetNames() const {
    std::string out;
    // Names are joined with no separator, so "nu" means that n and u were both recorded as set.
    flags.Visit([&](const Flag& fl) { out += fl.name; });
    return out;
  }

  // The set is declared first, but the constructor body runs only after every member is
  // initialised, so the variables exist when BoolVar and the others store the defaults into them.
  FlagSet flags{"test"};
  bool b = false;
  int64_t n = 0;
  uint64_t u = 0;
  double f = 0;
  std::string s;
  nanoseconds d{0};
};

// A duration of zero renders as "0s" and the empty string as nothing after "s=".
constexpr const char* kDefaults = "b=false d=0s f=0 n=0 s= u=0 ";

struct SyntaxCase {
  std::vector<std::string> args;
  std::string error;              // empty: success
  std::string values;             // the options afterwards
  std::string set;                // the names recorded as set
  std::vector<std::string> rest;  // positional arguments
};

// One row per argument list. The error text is compared exactly, and positional arguments are
// compared only for rows that succeed.
TEST(FlagSetParseTest, SyntaxTable) {
  // The rows cover several edges. "-s -n" gives s the value "-n", because a non-boolean option
  // takes the next argument whatever it is. "-s=" sets s to empty and still records it. A repeated
  // -n keeps its last value and counts once. A lone "-" is positional, while "--" is consumed.
  // Extra dashes or an empty name before "=" is bad syntax. "-1" fails for an unsigned option, and
  // a duration with no unit fails. A quote or newline in a non-sensitive value is escaped in the
  // error.
  const SyntaxCase cases[] = {
      {{}, "", kDefaults, "", {}},
      {{"-b"}, "", "b=true d=0s f=0 n=0 s= u=0 ", "b", {}},
      {{"--b"}, "", "b=true d=0s f=0 n=0 s= u=0 ", "b", {}},
      {{"-b=false"}, "", kDefaults, "b", {}},
      // A boolean takes its value only in the "=" form: false ends the options.
      {{"-b", "false", "-n", "1"}, "", "b=true d=0s f=0 n=0 s= u=0 ", "b", {"false", "-n", "1"}},
      {{"-n", "5", "--u=0x10"}, "", "b=false d=0s f=0 n=5 s= u=16 ", "nu", {}},
      {{"-f=12345678", "-d", "1m30s"}, "", "b=false d=1m30s f=1.2345678e+07 n=0 s= u=0 ", "df", {}},
      {{"-s", "x", "rest", "-n", "3"},
       "",
       "b=false d=0s f=0 n=0 s=x u=0 ",
       "s",
       {"rest", "-n", "3"}},
      {{"-s", "-n"}, "", "b=false d=0s f=0 n=0 s=-n u=0 ", "s", {}},
      {{"-s=a=b"}, "", "b=false d=0s f=0 n=0 s=a=b u=0 ", "s", {}},
      {{"-s="}, "", kDefaults, "s", {}},
      {{"-n", "1", "-n", "2"}, "", "b=false d=0s f=0 n=2 s= u=0 ", "n", {}},
      {{"-", "-n", "1"}, "", kDefaults, "", {"-", "-n", "1"}},
      {{"--", "-n", "1"}, "", kDefaults, "", {"-n", "1"}},
      {{"-n", "1", "--", "--"}, "", "b=false d=0s f=0 n=1 s= u=0 ", "n", {"--"}},
      {{"---n=1"}, "bad flag syntax: ---n=1", kDefaults, "", {}},
      {{"-=1"}, "bad flag syntax: -=1", kDefaults, "", {}},
      {{"--=1"}, "bad flag syntax: --=1", kDefaults, "", {}},
      {{"-x"}, "flag provided but not defined: -x", kDefaults, "", {}},
      {{"--x=1"}, "flag provided but not defined: -x", kDefaults, "", {}},
      {{"-n"}, "flag needs an argument: -n", kDefaults, "", {}},
      {{"-b=yes"}, "invalid boolean value \"yes\" for -b: parse error", kDefaults, "", {}},
      {{"-n", "abc"}, "invalid value \"abc\" for flag -n: parse error", kDefaults, "", {}},
      {{"-n=99999999999999999999"},
       "invalid value \"99999999999999999999\" for flag -n: value out of range",
       kDefaults,
       "",
       {}},
      {{"-u", "-1"}, "invalid value \"-1\" for flag -u: parse error", kDefaults, "", {}},
      {{"-d", "5"}, "invalid value \"5\" for flag -d: parse error", kDefaults, "", {}},
      {{"-s", "a\"b\n\x01"}, "", "b=false d=0s f=0 n=0 s=a\"b\n\x01 u=0 ", "s", {}},
      {{"-n", "a\"b\n"}, "invalid value \"a\\\"b\\n\" for flag -n: parse error", kDefaults, "", {}},
      // Options before the error keep their values; nothing after it is read.
      {{"-n", "7", "-q", "-s", "x"},
       "flag provided but not defined: -q",
       "b=false d=0s f=0 n=7 s= u=0 ",
       "n",
       {}},
  };
  // Options is built inside the loop so that one row's values and set names cannot leak into the
  // next.
  for (const SyntaxCase& c : cases) {
    Options o;
    // The printed argument list labels each failed expectation, because the table rows have no
    // names.
    std::string where = ::testing::PrintToString(c.args);
    base::Error err = o.flags.Parse(c.args);
    EXPECT_EQ(err.message(), c.error) << where;
    EXPECT_EQ(o.Values(), c.values) << where;
    EXPECT_EQ(o.SetNames(), c.set) << where;
    if (c.error.empty()) {
      EXPECT_EQ(o.flags.Args(), c.rest) << where;
    }
    // Parsed reports true after a failed parse as well as a successful one.
    EXPECT_TRUE(o.flags.Parsed());
  }
}

// Masking must hold for every place a value can appear: the "=" form, the next-argument form, the
// boolean path, and the text after "=" in an argument rejected as bad syntax.
TEST(FlagSetParseTest, SensitiveValuesAreMaskedInErrors) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-n=hunter2"}, "invalid value \"********\" for flag -n: parse error"},
      {{"-n", "hunter2"}, "invalid value \"********\" for flag -n: parse error"},
      {{"-b=hunter2"}, "invalid boolean value \"********\" for -b: parse error"},
      {{"---s=hunter2"}, "bad flag syntax: ---s=********"},
      // Not sensitive: shown as written.
      {{"---u=12"}, "bad flag syntax: ---u=12"},
      {{"-f=x"}, "invalid value \"x\" for flag -f: parse error"},
  };
  for (const auto& c : cases) {
    Options o;
    std::ostringstream out;
    o.flags.SetOutput(&out);
    // Only n, b and s are sensitive, so the rows for u and f show that unlisted options keep their
    // text.
    o.flags.SetSensitive(
        [](std::string_view name) { return name == "n" || name == "b" || name == "s"; });
    EXPECT_EQ(o.flags.Parse(c.args).message(), c.error);
    // The output also receives the usage listing after the error, so this checks that the secret
    // appears in neither the message nor the listing.
    EXPECT_EQ(out.str().find("hunter2"), std::string::npos) << out.str();
  }
}

TEST(FlagSetTest, SetRecordsOnlySuccessfulChanges) {
  Options o;
  EXPECT_EQ(o.flags.Set("zz", "1").message(), "no such flag -zz");
  // A failed conversion returns the converter's bare text with no "invalid value" prefix, and
  // NFlag below shows that nothing was recorded.
  EXPECT_EQ(o.flags.Set("n", "x").message(), "parse error");
  EXPECT_FALSE(FlagWasSet(o.flags, "n"));
  EXPECT_EQ(o.flags.NFlag(), 0);
  // "0x20" is accepted and gives 32, so the integer converter honours a hexadecimal prefix.
  EXPECT_TRUE(o.flags.Set("n", "0x20").ok());
  EXPECT_TRUE(FlagWasSet(o.flags, "n"));
  EXPECT_EQ(o.n, 32);
  EXPECT_EQ(o.flags.NFlag(), 1);
  ASSERT_NE(o.flags.Lookup("n"), nullptr);
  // def_value keeps the text captured at definition, even after Set has changed the value to 32.
  EXPECT_EQ(o.flags.Lookup("n")->def_value, "0");
  EXPECT_EQ(o.flags.Lookup("n")->value->String(), "32");
  EXPECT_EQ(o.flags.Lookup("nn"), nullptr);
}

TEST(FlagSetTest, DefinitionsAndPositionalArguments) {
  // The allocated forms return pointers into the set's own storage, which already hold the given
  // defaults before any parse.
  FlagSet flags("");
  int64_t* n = flags.Int("n", 3, "n");
  std::string* s = flags.String("s", "x", "s");
  nanoseconds* d = flags.Duration("d", std::chrono::seconds(2), "d");
  EXPECT_EQ(*n, 3);
  EXPECT_EQ(*s, "x");
  EXPECT_EQ(flags.Lookup("d")->def_value, "2s");
  ASSERT_TRUE(flags.Parse({"-n=4", "-d=1h", "a", "b"}).ok());
  EXPECT_EQ(*n, 4);
  EXPECT_EQ(*d, std::chrono::hours(1));
  EXPECT_EQ(flags.NArg(), 2);
  EXPECT_EQ(flags.Arg(1), "b");
  // Both an index past the end and a negative index yield the empty string rather than failing.
  EXPECT_EQ(flags.Arg(2), "");
  EXPECT_EQ(flags.Arg(-1), "");
  EXPECT_THAT(flags.Args(), ElementsAre("a", "b"));
}

// The fault text carries the set's name as a prefix only when that name is non-empty. Redefining
// is a fault whether the second definition has the same kind (Bool twice) or a different one (Bool
// then Int).
TEST(FlagSetTest, RedefinitionIsAFault) {
  FlagSet unnamed("");
  unnamed.SetOutput(nullptr);
  unnamed.Bool("x", false, "");
  try {
    unnamed.Int("x", 0, "");
    FAIL() << "no fault";
  } catch (const base::TaskFault& f) {
    EXPECT_STREQ(f.what(), "flag redefined: x");
  }
  FlagSet named("prog");
  named.SetOutput(nullptr);
  named.Bool("x", false, "");
  try {
    named.Bool("x", false, "");
    FAIL() << "no fault";
  } catch (const base::TaskFault& f) {
    EXPECT_STREQ(f.what(), "prog flag redefined: x");
  }
}

// A program-supplied kind that behaves as a boolean on the command line.
class Switch : public Value {
 public:
  // Only "true" and "on" are accepted. Because IsBoolFlag is true, a bare "-sw" on the command
  // line passes "true".
  base::Error Set(std::string_view text) override {
    if (text != "true" && text != "on") return base::Error("not a switch position");
    on = true;
    return base::Error();
  }
  std::string String() const override { return on ? "on" : "off"; }
  // Marking the kind as boolean makes Parse stop taking the next argument as its value, as the
  // bare "-sw" case below shows.
  bool IsBoolFlag() const override { return true; }
  bool on = false;
};

TEST(FlagSetTest, ProgramSuppliedKind) {
  Switch sw;
  FlagSet flags("");
  flags.SetOutput(nullptr);
  flags.Var(&sw, "sw", "a switch");
  EXPECT_EQ(flags.Lookup("sw")->def_value, "off");
  // A program-supplied boolean goes through the boolean error wording, with the converter's own
  // text after the colon.
  EXPECT_EQ(flags.Parse({"-sw=off"}).message(),
            "invalid boolean value \"off\" for -sw: not a switch position");
  // The same set is parsed a second time after a failure; "rest" stays positional because -sw
  // takes no next argument.
  ASSERT_TRUE(flags.Parse({"-sw", "rest"}).ok());
  EXPECT_TRUE(sw.on);
  EXPECT_THAT(flags.Args(), ElementsAre("rest"));
}

// The expected listing shows the format rules. A back-quoted word in the help text becomes the
// value name and loses its quotes. A string default is quoted. The false and 0s defaults are
// omitted. A one-letter boolean keeps its help on the same line after a tab. Each line of a
// multi-line help text is indented.
TEST(FlagSetTest, ErrorsAndListingGoToTheOutput) {
  std::ostringstream out;
  FlagSet with_defaults("test");
  with_defaults.SetOutput(&out);
  with_defaults.Int("count", 3, "how `many` times");
  with_defaults.String("name", "a b", "the name\nof it");
  with_defaults.Bool("v", false, "verbose");
  with_defaults.Duration("wait", std::chrono::seconds(0), "wait");
  EXPECT_EQ(with_defaults.Parse({"-zz"}).message(), "flag provided but not defined: -zz");
  EXPECT_EQ(out.str(),
            "flag provided but not defined: -zz\n"
            "Usage of test:\n"
            "  -count many\n"
            "    \thow many times (default 3)\n"
            "  -name string\n"
            "    \tthe name\n"
            "    \tof it (default \"a b\")\n"
            "  -v\tverbose\n"
            "  -wait duration\n"
            "    \twait\n");
}

}  // namespace
}  // namespace hv::config::flag_set_test
