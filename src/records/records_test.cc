/*
 * Tests for the JSON encoding and decoding of the records types. Writer tests compare EncodeJson
 * output byte for byte, so they fix key names, key order, number formatting and when optional
 * fields are left out. Reader tests feed text to DecodeJson and the list decoders, and show that a
 * key in any case reaches its field and that a value of the wrong type, or a body that is not
 * JSON, leaves the target unchanged. The round-trip table checks that each record type writes and
 * reads the same set of keys.
 */
#include "records/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace hv::records {
namespace {

// Reports a failed encoding through the test and returns an empty string, so the comparison that
// follows also fails instead of reading a missing value.
template <typename T>
std::string Json(const T& v) {
  base::Result<std::string> r = EncodeJson(v);
  EXPECT_TRUE(r.ok()) << r.error().message();
  return r.ok() ? r.value() : std::string();
}

// Fixes number formatting: the whole double 2 is written as 2, 1e6 as 1e+06 and 0.00001 as 1e-05.
// An empty series list and an empty batch both come out as [].
TEST(RecordsWriteTest, MetricsPayloadOfTwoHosts) {
  std::vector<HostMetrics> batch = {
      {12, {{"a.b", 1200, {{0, 1.5}, {59, 2}}}}},
      {13, {{"c.d", 1260, {}}, {"e", 1260, {{3, 1e6}, {4, 0.00001}}}}},
  };
  EXPECT_EQ(Json(batch),
            R"([{"host":12,"metrics":[{"name":"a.b","startts":1200,"points":[{"X":0,"Y":1.5},)"
            R"({"X":59,"Y":2}]}]},{"host":13,"metrics":[{"name":"c.d","startts":1260,"points":[]},)"
            R"({"name":"e","startts":1260,"points":[{"X":3,"Y":1e+06},{"X":4,"Y":1e-05}]}]}])");
  EXPECT_EQ(Json(std::vector<HostMetrics>{}), "[]");
  EXPECT_EQ(Json(HostMetrics{7, {}}), R"({"host":7,"metrics":[]})");
}

// A single infinite point anywhere makes EncodeJson fail for the whole batch, and the error text
// names the value.
TEST(RecordsWriteTest, NonFiniteValueFailsTheWholeBatch) {
  std::vector<HostMetrics> batch = {
      {1, {{"x", 60, {{0, std::numeric_limits<double>::infinity()}}}}}};
  base::Result<std::string> r = EncodeJson(batch);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "json: unsupported value: +Inf");
}

// With the optional fields unset, category, action, alert and internal are left out, while metric,
// duration, score and meta are written even when zero or empty. Digest is written as a quoted
// decimal string.
TEST(RecordsWriteTest, EventOmitsEmptyOptionalFields) {
  Event e;
  e.Start = 1700000000;
  e.UUID = "0123456789abcdef0123456789abcdef";
  e.Host = 42;
  e.Type = "Intermittent Connectivity to Datacenter!";
  e.Level = "warn";
  e.Digest = 12;
  e.Message = "Experiencing connection timeouts against API - missing data may result.";
  EXPECT_EQ(Json(e),
            R"({"start":1700000000,"uuid":"0123456789abcdef0123456789abcdef","host":42,)"
            R"("type":"Intermittent Connectivity to Datacenter!","metric":"","duration":0,)"
            R"("level":"warn","score":0,"digest":"12","message":"Experiencing connection )"
            R"(timeouts against API - missing data may result.","meta":""})");

  // Once set, category appears right after type and action, alert and internal are added at the
  // end; a score of 1e-7 is written as 1e-07.
  e.Category = "net";
  e.Action = "restart";
  e.Alert = 3;
  e.Internal = true;
  e.Duration = 2.5;
  e.Score = 1e-7;
  EXPECT_EQ(Json(e),
            R"({"start":1700000000,"uuid":"0123456789abcdef0123456789abcdef","host":42,)"
            R"("type":"Intermittent Connectivity to Datacenter!","category":"net","metric":"",)"
            R"("duration":2.5,"level":"warn","score":1e-07,"digest":"12","message":"Experiencing )"
            R"(connection timeouts against API - missing data may result.","meta":"",)"
            R"("action":"restart","alert":3,"internal":true})");
}

// A default AgentStatus still writes every key, with an empty tasks array.
TEST(RecordsWriteTest, CheckInAndConfigReport) {
  AgentStatus s{4321,       "1.2.3",
                1700000000, "abc",
                1700000060, {{"sender", "OK", "", 1700000059}, {"dispatcher", "Error", "ev1", 0}}};
  EXPECT_EQ(Json(s),
            R"({"pid":4321,"version":"1.2.3","started":1700000000,"sha":"abc","ts":1700000060,)"
            R"("tasks":[{"name":"sender","status":"OK","event":"","ts":1700000059},)"
            R"({"name":"dispatcher","status":"Error","event":"ev1","ts":0}]})");
  EXPECT_EQ(Json(AgentStatus{}),
            R"({"pid":0,"version":"","started":0,"sha":"","ts":0,"tasks":[]})");

  // Map keys are written in sorted order, not insertion order: b is inserted first but a is
  // written first.
  ConfigData c;
  c.Elems["b"] = {"2", false};
  c.Elems["a"] = {"x", true};
  EXPECT_EQ(
      Json(c),
      R"({"Elems":{"a":{"Value":"x","Sensitive":true},"b":{"Value":"2","Sensitive":false}}})");
  // The sort is by byte value, so the uppercase B comes before a.
  EXPECT_EQ(Json(StringMap{{"z", "1"}, {"B", "2"}, {"a", "3"}}), R"({"B":"2","a":"3","z":"1"})");
}

// An absent Tags is written as null and a present but empty one as []. Options is left out while
// empty and otherwise written between arch and discovered.
TEST(RecordsWriteTest, HostTagsAndOptions) {
  Host h;
  h.ID = 5;
  h.Name = "db1";
  EXPECT_EQ(Json(h),
            R"({"id":5,"uuid":"","created":0,"updated":0,"deleted":0,"lastSeen":0,"parent":0,)"
            R"("name":"db1","type":"","description":"","status":0,"tags":null,"os":"",)"
            R"("arch":"","discovered":0})");
  h.Tags.emplace();
  h.Options = {{"k", "v"}};
  EXPECT_EQ(Json(h),
            R"({"id":5,"uuid":"","created":0,"updated":0,"deleted":0,"lastSeen":0,"parent":0,)"
            R"("name":"db1","type":"","description":"","status":0,"tags":[],"os":"",)"
            R"("arch":"","options":{"k":"v"},"discovered":0})");
}

// A Query id is written as a quoted decimal string, shown here with the largest 64-bit value.
TEST(RecordsWriteTest, QueriesAndSamples) {
  EXPECT_EQ(Json(Query{18446744073709551615u, 100, "select", "d"}),
            R"({"id":"18446744073709551615","created":100,"type":"select","digest":"d"})");

  // Text is written as Base64, and absent Warnings and FailedRules are written as null, while the
  // other absent optionals are left out.
  QuerySample s;
  s.Query = 9;
  s.Host = 3;
  s.Latency = 0.25;
  s.Text = "select 1";
  EXPECT_EQ(Json(s),
            R"({"query":"9","db":"","user":"","origin":"","host":3,"ts":0,"latency":0.25,)"
            R"("text":"c2VsZWN0IDE=","truncated":false,"warnings":null,"FailedRules":null})");

  // Plan is stored as JSON text but written as an embedded object with its keys sorted (a before
  // z, b before y). A RuleResult with an empty message leaves out the message key.
  s.SampleError = "e";
  s.SampleWarnings = 2;
  s.Explain = Explain{1, "SIMPLE", "t", "", "ALL", "", "", 0, "", 10, 33.3f, ""};
  s.Plan = R"({"z":[1,2.5],"a":{"y":true,"b":null}})";
  s.Warnings = std::vector<QueryWarning>{{"Note", 1003, "m"}};
  s.FailedRules = std::vector<RuleResult>{{"r1", ""}, {"r2", "why"}};
  s.ExplainError = ExplainError{1064, "syntax"};
  s.ConnectionId = "c7";
  EXPECT_EQ(Json(s),
            R"({"query":"9","db":"","user":"","origin":"","host":3,"ts":0,"latency":0.25,)"
            R"("text":"c2VsZWN0IDE=","truncated":false,"sampleerror":"e","samplewarnings":2,)"
            R"("explain":{"id":1,"selectType":"SIMPLE","table":"t","partitions":"","type":"ALL",)"
            R"("possibleKeys":"","key":"","keyLen":0,"ref":"","rows":10,"filtered":33.3,)"
            R"("extra":""},"plan":{"a":{"b":null,"y":true},"z":[1,2.5]},)"
            R"("warnings":[{"level":"Note","code":1003,"message":"m"}],)"
            R"("FailedRules":[{"id":"r1"},{"id":"r2","message":"why"}],)"
            R"("explainError":{"code":1064,"message":"syntax"},"connectionId":"c7"})");
  // This sample has text and is not truncated, yet with the fields set above CanExplain returns
  // false.
  EXPECT_FALSE(s.CanExplain());

  // A Plan that does not parse as JSON makes the whole encoding fail.
  s.Plan = "{not json";
  EXPECT_FALSE(EncodeJson(s).ok());
}

// CanExplain needs non-empty Text and Truncated false.
TEST(RecordsWriteTest, CanExplain) {
  QuerySample s;
  EXPECT_FALSE(s.CanExplain());  // no text
  s.Text = "select 1";
  EXPECT_TRUE(s.CanExplain());
  s.Truncated = true;
  EXPECT_FALSE(s.CanExplain());
}

// Agent keys are camelCase, with CDNPath written as cdnPath, and a negative CommandsPending keeps
// its sign.
TEST(RecordsWriteTest, AgentAndCommandKeys) {
  Agent a;
  a.Agent = "hv-aggregator";
  a.CDNPath = "/x";
  a.CommandsPending = -1;
  EXPECT_EQ(Json(a), R"({"agent":"hv-aggregator","osHost":0,"targetHost":0,"version":"",)"
                     R"("currentVersion":"","cdnPath":"/x","checksum":"","autoUpgrade":false,)"
                     R"("isSupervisor":false,"running":false,"enabled":false,"active":false,)"
                     R"("needsRestart":false,"commandsPending":-1,"status":"","lastSuccessTs":0,)"
                     R"("lastErrorTs":0,"lastErrorDesc":"","lastErrorEvent":"","lastSeen":0})");
  EXPECT_EQ(Json(Command{7, "restart", ""}), R"({"id":7,"command":"restart","result":""})");
}

// Keys are matched without regard to case, unknown keys are skipped even when they hold nested
// values, and keys that are missing leave their fields as they were. Within options, only the
// entry with a non-string value is dropped.
TEST(RecordsReadTest, KeysMatchWithoutRegardToCase) {
  Host h;
  h.Description = "kept";
  ASSERT_TRUE(DecodeJson(R"({"ID":5,"LastSeen":99,"NAME":"db1","tags":["a","b"],)"
                         R"("options":{"k":"v","n":1},"unknown":{"x":[1]},"os":"linux"})",
                         &h));
  EXPECT_EQ(h.ID, 5u);
  EXPECT_EQ(h.LastSeen, 99u);
  EXPECT_EQ(h.Name, "db1");
  EXPECT_EQ(h.Os, "linux");
  EXPECT_EQ(h.Description, "kept");  // missing key leaves the field
  ASSERT_TRUE(h.Tags.has_value());
  EXPECT_EQ(*h.Tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(h.Options, (StringMap{{"k", "v"}}));  // non-string value skipped

  // Members are applied in order, so of two spellings of one key the later one counts.
  Host g;
  ASSERT_TRUE(DecodeJson(R"({"name":"exact","Name":"folded"})", &g));
  EXPECT_EQ(g.Name, "folded");
  std::vector<Command> cmds;
  // The list wrapper's data key is matched without regard to case too. The second command has no
  // command key, so its Command keeps the default.
  ASSERT_TRUE(DecodeCommandList(R"({"DATA":[{"Id":3,"Command":"x"},{"id":4}]})", &cmds));
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].Id, 3u);
  EXPECT_EQ(cmds[0].Command, "x");
  EXPECT_EQ(cmds[1].Id, 4u);
}

// Each body puts a value of the wrong type or range into one field, for example 4294967296, which
// is 2^32 and does not fit the 32-bit Created. Decoding still succeeds and no field changes.
TEST(RecordsReadTest, WrongTypesLeaveFieldsAlone) {
  struct Case {
    const char* body;
  };
  const Case cases[] = {
      {R"({"id":-1})"},                        // negative into unsigned
      {R"({"id":1.5})"},                       // fraction into integer
      {R"({"id":"5"})"},                       // string into integer
      {R"({"created":4294967296})"},           // beyond 32 bits
      {R"({"status":18446744073709551615})"},  // beyond signed 64 bits
      {R"({"name":7})"},
      {R"({"tags":"a"})"},
  };
  // Every field starts at a non-zero value, so a decode that reset a field to zero would show up
  // as a change.
  for (const Case& c : cases) {
    Host h;
    h.ID = 1;
    h.Created = 2;
    h.Status = 3;
    h.Name = "n";
    h.Tags = std::vector<std::string>{"t"};
    ASSERT_TRUE(DecodeJson(c.body, &h)) << c.body;
    EXPECT_EQ(h.ID, 1u) << c.body;
    EXPECT_EQ(h.Created, 2u) << c.body;
    EXPECT_EQ(h.Status, 3) << c.body;
    EXPECT_EQ(h.Name, "n") << c.body;
    EXPECT_EQ(h.Tags, std::vector<std::string>{"t"}) << c.body;
  }
}

// An empty body, HTML, a cut-off object and trailing text all make DecodeJson return false without
// touching the map, so nothing is applied from a body that fails to parse.
TEST(RecordsReadTest, BodiesThatAreNotJsonChangeNothing) {
  for (const char* body : {"", "<html>oops</html>", "{\"a\":", "{} trailing"}) {
    StringMap m{{"keep", "1"}};
    EXPECT_FALSE(DecodeJson(body, &m)) << body;
    EXPECT_EQ(m, (StringMap{{"keep", "1"}}));
  }
  StringMap m;
  // Valid JSON of another shape counts as success but adds nothing.
  EXPECT_TRUE(DecodeJson("[1,2]", &m));  // JSON, but not a table
  EXPECT_TRUE(m.empty());
}

// The query id is read only from its quoted form, Text is decoded from Base64 and Plan is kept as
// JSON text. A null Warnings stays absent, and failedrules reaches FailedRules because case is
// ignored.
TEST(RecordsReadTest, QuerySamples) {
  std::vector<QuerySample> out;
  ASSERT_TRUE(
      DecodeJson(R"([{"query":"18446744073709551615","db":"d","text":"c2VsZWN0IDE=","latency":2,)"
                 R"("explain":{"filtered":33.3,"rows":4},"plan":{"b":1},"warnings":null,)"
                 R"("failedrules":[{"id":"r"}],"explainError":null},)"
                 R"({"query":12,"text":"!!","warnings":[{"code":5}]}])",
                 &out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Query, 18446744073709551615u);
  EXPECT_EQ(out[0].Database, "d");
  EXPECT_EQ(out[0].Text, "select 1");
  EXPECT_EQ(out[0].Latency, 2);
  ASSERT_TRUE(out[0].Explain.has_value());
  EXPECT_FLOAT_EQ(out[0].Explain->Filtered, 33.3f);
  EXPECT_EQ(out[0].Explain->Rows, 4);
  EXPECT_EQ(out[0].Plan, R"({"b":1})");
  EXPECT_FALSE(out[0].Warnings.has_value());
  ASSERT_TRUE(out[0].FailedRules.has_value());
  EXPECT_EQ((*out[0].FailedRules)[0].Id, "r");
  EXPECT_FALSE(out[0].ExplainError.has_value());
  // The second element's 12 is unquoted and its text is not Base64, so both fields keep their
  // defaults.
  EXPECT_EQ(out[1].Query, 0u);  // an unquoted number is not the quoted form
  EXPECT_EQ(out[1].Text, "");   // not Base64
  ASSERT_TRUE(out[1].Warnings.has_value());
  EXPECT_EQ((*out[1].Warnings)[0].Code, 5);
}

// The list decoders read the data array and ignore other keys such as next.
TEST(RecordsReadTest, ListWrappers) {
  std::vector<Agent> agents;
  ASSERT_TRUE(DecodeAgentList(
      R"({"data":[{"agent":"a1","osHost":7,"running":true,"lastSeen":5,"CDNPATH":"/p"}]})",
      &agents));
  ASSERT_EQ(agents.size(), 1u);
  EXPECT_EQ(agents[0].Agent, "a1");
  EXPECT_EQ(agents[0].OsHost, 7u);
  EXPECT_TRUE(agents[0].Running);
  EXPECT_EQ(agents[0].LastSeen, 5u);
  EXPECT_EQ(agents[0].CDNPath, "/p");

  std::vector<Host> hosts;
  ASSERT_TRUE(DecodeHostList(R"({"data":[{"id":1},{"id":2}],"next":null})", &hosts));
  ASSERT_EQ(hosts.size(), 2u);
  EXPECT_EQ(hosts[1].ID, 2u);
}

// Byte strings travel as Base64: written by the writer, read back by the reader, and text that
// is not padded standard Base64 leaves the field as it was.
TEST(RecordsReadTest, BytesAsBase64) {
  // The cases cover inputs of zero to four bytes, which need two, one or no padding characters, as
  // well as bytes outside ASCII, including zero.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\x00\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [raw, text] : cases) {
    JsonWriter w;
    w.Bytes(raw);
    EXPECT_EQ(w.str(), "\"" + text + "\"");
    QuerySample s;
    s.Text = "before";
    ASSERT_TRUE(DecodeJson("{\"text\":\"" + text + "\"}", &s)) << text;
    EXPECT_EQ(s.Text, raw);
  }
  // Rejected forms include wrong padding, a bad character, padding before the end and an alphabet
  // other than the standard one. Each leaves Text as it was while the decode as a whole still
  // succeeds.
  for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "Zm=v", "-_8="}) {
    QuerySample s;
    s.Text = "kept";
    ASSERT_TRUE(DecodeJson(std::string("{\"text\":\"") + bad + "\"}", &s)) << bad;
    EXPECT_EQ(s.Text, "kept") << bad;
  }
}

// ---- Every record written and read back through its one field list.

struct RoundTripCase {
  const char* name;
  // Returns an AssertionResult so that a failure can carry the encoded texts in its message.
  std::function<testing::AssertionResult()> check;
};

// Writes `value`, reads the text into a fresh record, and wants the same record and, written
// again, the same text. Every field of the values below differs from its zero value, so a field
// missing from a record's list, or written under another key than it is read, shows here.
template <typename T>
RoundTripCase RoundTrip(const char* name, T value) {
  // The lambda keeps its own copy of value, so the case can run after RoundTrip returns.
  return {name, [value]() -> testing::AssertionResult {
            base::Result<std::string> text = EncodeJson(value);
            if (!text.ok()) return testing::AssertionFailure() << text.error().message();
            // Value-initialized, so a field that the text leaves out stays at zero and then
            // differs from the non-zero value that was written.
            T back{};
            if (!DecodeJson(text.value(), &back)) {
              return testing::AssertionFailure() << "not read: " << text.value();
            }
            // Encoded before the equality check so that both texts can be shown if either check
            // fails.
            base::Result<std::string> again = EncodeJson(back);
            if (!again.ok()) return testing::AssertionFailure() << again.error().message();
            if (!(back == value)) {
              return testing::AssertionFailure()
                     << "read back differs:\n  " << text.value() << "\n  " << again.value();
            }
            if (again.value() != text.value()) {
              return testing::AssertionFailure()
                     << "written differently:\n  " << text.value() << "\n  " << again.value();
            }
            return testing::AssertionSuccess();
          }};
}

// Host and Digest hold the largest 64-bit value. Message mixes characters that need escaping in
// JSON with control bytes and multi-byte UTF-8 sequences.
Event FullEvent() {
  Event e;
  e.Start = 1700000000;
  e.UUID = "0123456789abcdef0123456789abcdef";
  e.Host = 18446744073709551615u;
  e.Type = "Intermittent Connectivity to Datacenter!";
  e.Category = "net";
  e.Metric = "a.b";
  e.Duration = 2.5;
  e.Level = "warn";
  e.Score = 0.25;
  e.Digest = 18446744073709551615u;
  e.Message = "quote \" back\\slash <tag> & caf\xc3\xa9\n\t\x01 \xe2\x80\xa8";
  e.Meta = "{\"k\":1}";
  e.Action = "restart";
  e.Alert = 3;
  e.Internal = true;
  return e;
}

// CommandsPending is the smallest int64, written as a subtraction because 9223372036854775808 does
// not fit in int64. LastSuccessTs is the largest 32-bit unsigned value.
Agent FullAgent() {
  Agent a;
  a.Agent = "hv-aggregator";
  a.OsHost = 1;
  a.TargetHost = 2;
  a.Version = "1.2.3";
  a.CurrentVersion = "1.2.2";
  a.CDNPath = "/x";
  a.Checksum = "c";
  a.AutoUpgrade = a.IsSupervisor = a.Running = a.Enabled = a.Active = a.NeedsRestart = true;
  a.CommandsPending = -9223372036854775807 - 1;
  a.Status = "OK";
  a.LastSuccessTs = 4294967295u;
  a.LastErrorTs = 5;
  a.LastErrorDesc = "d";
  a.LastErrorEvent = "e";
  a.LastSeen = 6;
  return a;
}

// Covers a negative Status, a tag that is an empty string, and option keys that differ only in
// case order together with an empty value.
Host FullHost() {
  Host h;
  h.ID = 5;
  h.UUID = "u";
  h.Created = 1;
  h.Updated = 2;
  h.Deleted = 3;
  h.LastSeen = 4;
  h.Parent = 6;
  h.Name = "db1";
  h.Type = "mysql";
  h.Description = "d";
  h.Status = -2;
  h.Tags = std::vector<std::string>{"a", ""};
  h.Os = "linux";
  h.Arch = "amd64";
  h.Options = {{"k", "v"}, {"B", ""}};
  h.Discovered = 7;
  return h;
}

Explain FullExplain() {
  return Explain{-1, "SIMPLE", "t", "p0", "ALL", "PRIMARY", "k", 8, "const", 10, 33.3f, "x"};
}

// The length is passed explicitly so that the embedded zero byte does not end the string.
QuerySample FullSample() {
  QuerySample s;
  s.Query = 18446744073709551615u;
  s.Database = "d";
  s.User = "u";
  s.Origin = "o";
  s.Host = 3;
  s.Ts = 4;
  s.Latency = 0.5;
  s.Text = std::string("select \x00\xff 1", 12);
  s.Truncated = true;
  s.SampleError = "e";
  s.SampleWarnings = 2;
  s.Explain = FullExplain();
  s.Plan = R"({"a":[1,"x",null],"b":{"c":true}})";
  s.Warnings = std::vector<QueryWarning>{{"Note", 1003, "m"}};
  s.FailedRules = std::vector<RuleResult>{{"r1", "why"}, {"r2", "because"}};
  s.ExplainError = ExplainError{1064, "syntax"};
  s.ConnectionId = "c7";
  return s;
}

TEST(RecordsRoundTripTest, EveryRecordReadsBackAsWritten) {
  QuerySample bare;  // absent optionals come back absent (null or left out)
  bare.Query = 1;
  // An empty but present Warnings has to come back present, as [], not as null.
  bare.Warnings = std::vector<QueryWarning>{};
  Host untagged = FullHost();
  // Checks that a null tags value reads back as absent.
  untagged.Tags.reset();
  const RoundTripCase cases[] = {
      RoundTrip("MetricPoint", MetricPoint{59, 1.5}),
      RoundTrip("MetricSeries", MetricSeries{"a.b", 1200, {{0, 1.5}, {59, -2}}}),
      RoundTrip("HostMetrics", HostMetrics{12, {{"a", 60, {{1, 1e6}}}, {"b", 120, {}}}}),
      RoundTrip("HostMetrics list",
                std::vector<HostMetrics>{{12, {{"a", 60, {{1, 3}}}}}, {13, {}}}),
      RoundTrip("Event", FullEvent()),
      RoundTrip("AgentTaskStatus", AgentTaskStatus{"sender", "OK", "ev1", 1700000059}),
      RoundTrip("AgentStatus",
                AgentStatus{4321,
                            "1.2.3",
                            1700000000,
                            "abc",
                            1700000060,
                            {{"sender", "OK", "", 1}, {"dispatcher", "Error", "e", 0}}}),
      RoundTrip("ConfigElem", ConfigElem{"x", true}),
      RoundTrip("ConfigData", ConfigData{{{"a", {"1", true}}, {"b", {"2", false}}}}),
      RoundTrip("Agent", FullAgent()),
      RoundTrip("Command", Command{7, "restart", "done"}),
      RoundTrip("Command list", std::vector<Command>{{1, "a", ""}, {2, "b", "c"}}),
      RoundTrip("Host", FullHost()),
      RoundTrip("Host without tags", untagged),
      RoundTrip("Query", Query{18446744073709551615u, 100, "select", "d"}),
      RoundTrip("Explain", FullExplain()),
      RoundTrip("QueryWarning", QueryWarning{"Note", -5, "m"}),
      RoundTrip("RuleResult", RuleResult{"r", "why"}),
      RoundTrip("ExplainError", ExplainError{1064, "syntax"}),
      RoundTrip("QuerySample", FullSample()),
      RoundTrip("QuerySample without optionals", bare),
      RoundTrip("StringMap", StringMap{{"z", "1"}, {"B", "2"}, {"", "3"}}),
  };
  // The case name is reported with each failure, so a failure in one case does not hide the
  // others.
  for (const RoundTripCase& c : cases) EXPECT_TRUE(c.check()) << c.name;
}

}  // namespace
}  // namespace hv::records
