// hv-api-sink: a local stand-in for the monitoring API. It serves the endpoints the agent calls
// (check-in, events, configuration fetch and report, metrics upload plain and gzip, profiles,
// ping) over HTTP, or HTTPS when a certificate and key are given, on 127.0.0.1; answers with
// configurable status codes, redirects and delays; and records every request as one JSON line.
//
//   hv-api-sink [--port N] [--cert FILE --key FILE] [--record FILE] [--config FILE]
//               [--token-file FILE] [--status PATTERN=CODE]... [--status-first PATTERN=CODE,N]...
//               [--status-while PATTERN=CODE,FILE]... [--hang-while PATTERN=FILE]...
//               [--delay PATTERN=DURATION]... [--redirect PATTERN=URL]...
//
// The first line on standard output is the bound port. --status-first answers CODE to the first
// N matching requests only (an API that fails for a while, then recovers); --status-while answers
// CODE while FILE exists (an outage whose end the caller decides); --hang-while leaves matching
// requests unanswered while FILE exists (an API that takes them and never answers; the other
// calls are still served). PATTERN is matched
// (shell wildcards,
// '*' also crossing '/') against the request path with its "/api/v2" prefix removed, e.g.
// "/metrics/series" or "/hosts/*/agents/*/checkin". DURATION is a number with a unit: ns, us,
// ms, s, m, h ("2s", "250ms", "1.5s"). With --token-file, a request whose Authorization is not
// "Bearer <token>" is answered 401 (the plain ping excepted). The Authorization value is never
// recorded in the clear.

#include <fnmatch.h>
#include <unistd.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/json/parse.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/gzip.h"
#include "records/json_writer.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

constexpr size_t kMaxBody = 64 << 20;  // also the limit of a gunzipped body

template <typename T>
struct Rule {
  std::string pattern;
  T value;
};

struct Settings {
  int port = 0;
  std::string cert, key, record, config_json = "{}";
  std::optional<std::string> token;
  std::vector<Rule<int>> statuses;
  std::vector<Rule<int>> first_statuses;  // with first_counts: CODE for the first N matches
  std::vector<int> first_counts;
  std::vector<Rule<std::pair<int, std::string>>> while_statuses;  // CODE while FILE exists
  std::vector<Rule<std::chrono::nanoseconds>> delays;
  std::vector<Rule<std::string>> hangs;  // unanswered while the FILE exists
  std::vector<Rule<std::string>> redirects;
};

Settings settings;
std::mutex record_mu;
std::mutex first_mu;  // guards settings.first_counts
std::FILE* record_file = nullptr;

[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "hv-api-sink: " << why << "\n";
  std::exit(2);
}

[[noreturn]] void Help() {
  std::cout
      << "usage: hv-api-sink [--port N] [--cert FILE --key FILE] [--record FILE] [--config FILE]\n"
         "                   [--token-file FILE] [--status PATTERN=CODE]...\n"
         "                   [--status-first PATTERN=CODE,N]...\n"
         "                   [--status-while PATTERN=CODE,FILE]...\n"
         "                   [--hang-while PATTERN=FILE]...\n"
         "                   [--delay PATTERN=DURATION]... [--redirect PATTERN=URL]...\n"
         "\n"
         "A local stand-in for the Halvory API on 127.0.0.1: serves the check-in, events,\n"
         "configuration, metrics upload and profile endpoints, over HTTPS when --cert and --key\n"
         "are given, and prints the port it listens on as its first output line.\n"
         "\n"
         "  --port N            listen on this port (0 or none: any free port)\n"
         "  --cert, --key FILE  PEM certificate chain and private key: serve HTTPS\n"
         "  --record FILE       append every request as one JSON line (the Authorization value\n"
         "                      masked)\n"
         "  --config FILE       the JSON object served as the agent's configuration\n"
         "  --token-file FILE   answer 401 unless Authorization is \"Bearer <token>\"\n"
         "  --status P=CODE     answer CODE to requests whose path matches P\n"
         "  --status-first P=CODE,N\n"
         "                      answer CODE to the first N requests matching P, then as usual\n"
         "  --status-while P=CODE,FILE\n"
         "                      answer CODE to requests matching P while FILE exists\n"
         "  --hang-while P=FILE  leave requests matching P unanswered while FILE exists\n"
         "  --delay P=D         wait D (e.g. 250ms, 2s) before answering requests matching P\n"
         "  --redirect P=URL    answer 302 with Location URL to requests matching P\n"
         "\n"
         "P is a shell wildcard ('*' also crosses '/') on the path without \"/api/v2\", e.g.\n"
         "/metrics/series or /hosts/*/agents/*/checkin.\n";
  std::exit(0);
}

bool ParseDuration(std::string_view s, std::chrono::nanoseconds* out) {
  static const std::pair<const char*, double> kUnits[] = {{"ns", 1},  {"us", 1e3}, {"ms", 1e6},
                                                          {"s", 1e9}, {"m", 60e9}, {"h", 3600e9}};
  size_t digits = 0;
  while (digits < s.size() &&
         (std::isdigit(static_cast<unsigned char>(s[digits])) || s[digits] == '.')) {
    ++digits;
  }
  if (digits == 0) return false;
  double n = 0;
  try {
    n = std::stod(std::string(s.substr(0, digits)));
  } catch (...) {
    return false;
  }
  std::string_view unit = s.substr(digits);
  for (const auto& [name, scale] : kUnits) {
    if (unit == name) {
      *out = std::chrono::nanoseconds(static_cast<int64_t>(n * scale));
      return true;
    }
  }
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Usage("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void ParseArgs(int argc, char** argv) {
  auto split = [](const std::string& arg, std::string* pat, std::string* val) {
    size_t eq = arg.rfind('=');
    if (eq == std::string::npos || eq == 0) Usage("expected PATTERN=VALUE, got " + arg);
    *pat = arg.substr(0, eq);
    *val = arg.substr(eq + 1);
  };
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") Help();
    if (i + 1 >= argc) Usage("missing value for " + flag);
    std::string v = argv[++i], pat, val;
    if (flag == "--port") {
      settings.port = std::atoi(v.c_str());
    } else if (flag == "--cert") {
      settings.cert = v;
    } else if (flag == "--key") {
      settings.key = v;
    } else if (flag == "--record") {
      settings.record = v;
    } else if (flag == "--config") {
      settings.config_json = ReadFile(v);
      boost::system::error_code ec;
      boost::json::value cfg = boost::json::parse(settings.config_json, ec);
      if (ec || !cfg.is_object()) Usage("--config " + v + ": not a JSON object");
    } else if (flag == "--token-file") {
      std::string t = ReadFile(v);
      while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
      settings.token = t;
    } else if (flag == "--status") {
      split(v, &pat, &val);
      int code = std::atoi(val.c_str());
      if (code < 100 || code > 999) Usage("bad status code " + val);
      settings.statuses.push_back({pat, code});
    } else if (flag == "--status-first") {
      split(v, &pat, &val);
      const size_t comma = val.find(',');
      const int code = std::atoi(val.substr(0, comma).c_str());
      const int n = comma == std::string::npos ? -1 : std::atoi(val.c_str() + comma + 1);
      if (code < 100 || code > 999 || n < 0) Usage("expected PATTERN=CODE,N, got " + v);
      settings.first_statuses.push_back({pat, code});
      settings.first_counts.push_back(n);
    } else if (flag == "--status-while") {
      split(v, &pat, &val);
      const size_t comma = val.find(',');
      const int code = std::atoi(val.substr(0, comma).c_str());
      if (code < 100 || code > 999 || comma == std::string::npos || comma + 1 == val.size()) {
        Usage("expected PATTERN=CODE,FILE, got " + v);
      }
      settings.while_statuses.push_back({pat, {code, val.substr(comma + 1)}});
    } else if (flag == "--hang-while") {
      split(v, &pat, &val);
      if (val.empty()) Usage("expected PATTERN=FILE, got " + v);
      settings.hangs.push_back({pat, val});
    } else if (flag == "--delay") {
      split(v, &pat, &val);
      std::chrono::nanoseconds d;
      if (!ParseDuration(val, &d)) Usage("bad duration " + val);
      settings.delays.push_back({pat, d});
    } else if (flag == "--redirect") {
      split(v, &pat, &val);
      settings.redirects.push_back({pat, val});
    } else {
      Usage("unknown flag " + flag);
    }
  }
  if (settings.cert.empty() != settings.key.empty()) Usage("--cert and --key go together");
}

template <typename T>
const T* Match(const std::vector<Rule<T>>& rules, const std::string& path) {
  for (const Rule<T>& r : rules) {
    if (fnmatch(r.pattern.c_str(), path.c_str(), 0) == 0) return &r.value;
  }
  return nullptr;
}

struct Answer {
  int status = 200;
  std::string body = "{}";
  std::string location;
  std::chrono::nanoseconds delay{0};
  std::string hang_while;  // a file: no answer while it exists
};

// The normal answer of an endpoint; 404 for anything the agent does not call.
Answer Route(const std::string& method, const std::string& path) {
  auto is = [&](const char* m, const char* pattern) {
    return method == m && fnmatch(pattern, path.c_str(), FNM_PATHNAME) == 0;
  };
  Answer a;
  if (is("HEAD", "/ping") || is("GET", "/ping")) {
    a.body.clear();
  } else if (is("GET", "/hosts/*/agents/*/config") ||
             is("GET", "/hosts/*/agents/*/config/current")) {
    a.body = settings.config_json;
  } else if (is("POST", "/hosts/*/agents/*/checkin") || is("POST", "/events") ||
             is("PUT", "/hosts/*/agents/*/config/current") || is("POST", "/metrics/series") ||
             is("POST", "/hosts/*/agents/*/profiles/*")) {
    // {} as set above
  } else {
    a.status = 404;
    a.body = R"({"error":"no such endpoint"})";
  }
  return a;
}

std::string MaskAuthorization(std::string_view v) {
  return v.substr(0, 7) == "Bearer " ? "Bearer ***" : "***";
}

// One request: decode, record, pick the answer.
Answer Handle(const http::request<http::string_body>& req) {
  std::string target(req.target());
  size_t q = target.find('?');
  std::string path = target.substr(0, q);
  std::string query = q == std::string::npos ? "" : target.substr(q + 1);
  std::string rel = path.rfind("/api/v2", 0) == 0 ? path.substr(7) : path;
  std::string method(req.method_string());

  Answer a = Route(method, rel);
  std::string body = req.body();
  std::string body_error;
  if (beast::iequals(req[http::field::content_encoding], "gzip")) {
    hv::base::Result<std::string> plain = hv::base::Gunzip(req.body(), kMaxBody);
    if (plain.ok()) {
      body = std::move(plain).value();
    } else {
      body_error = "body is not valid gzip";
      a = Answer{400, R"({"error":"bad gzip body"})", "", {}, {}};
    }
  }
  std::string auth = "unchecked";
  // The plain ping is the one call that needs no token.
  bool open_call = rel == "/ping" && query.find("auth=1") == std::string::npos;
  if (settings.token && !open_call) {
    bool ok = req[http::field::authorization] == "Bearer " + *settings.token;
    auth = ok ? "ok" : "bad";
    if (!ok) a = Answer{401, R"({"error":"unauthorized"})", "", {}, {}};
  }
  if (const int* s = Match(settings.statuses, rel)) a.status = *s;
  for (size_t i = 0; i < settings.first_statuses.size(); ++i) {
    const Rule<int>& r = settings.first_statuses[i];
    if (fnmatch(r.pattern.c_str(), rel.c_str(), 0) != 0) continue;
    std::lock_guard<std::mutex> lock(first_mu);
    if (settings.first_counts[i] > 0) {
      --settings.first_counts[i];
      a.status = r.value;
    }
    break;
  }
  if (const auto* w = Match(settings.while_statuses, rel)) {
    if (::access(w->second.c_str(), F_OK) == 0) a.status = w->first;
  }
  if (const std::string* loc = Match(settings.redirects, rel)) {
    a.status = 302;
    a.location = *loc;
  }
  if (const auto* d = Match(settings.delays, rel)) a.delay = *d;
  if (const std::string* f = Match(settings.hangs, rel)) a.hang_while = *f;

  if (record_file != nullptr) {
    hv::records::JsonWriter w;
    w.BeginObject();
    w.Key("time_ms");
    w.Int(std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::system_clock::now().time_since_epoch())
              .count());
    w.Key("method");
    w.String(method);
    w.Key("path");
    w.String(path);
    w.Key("query");
    w.String(query);
    w.Key("headers");
    w.BeginArray();
    for (const auto& f : req) {
      w.BeginArray();
      w.String(f.name_string());
      w.String(f.name() == http::field::authorization ? MaskAuthorization(f.value())
                                                      : std::string_view(f.value()));
      w.EndArray();
    }
    w.EndArray();
    w.Key("auth");
    w.String(auth);
    w.Key("body");
    w.String(body);
    if (!body_error.empty()) {
      w.Key("body_error");
      w.String(body_error);
    }
    w.Key("status");
    w.Int(a.status);
    w.EndObject();
    std::string line = w.Take() + "\n";
    std::lock_guard<std::mutex> lock(record_mu);
    std::fwrite(line.data(), 1, line.size(), record_file);
    std::fflush(record_file);
  }
  return a;
}

// A connection's byte stream, plain or TLS, behind one type: the HTTP code is compiled once.
class Conn {
 public:
  virtual ~Conn() = default;
  virtual size_t ReadSome(asio::mutable_buffer b, beast::error_code& ec) = 0;
  virtual size_t WriteSome(asio::const_buffer b, beast::error_code& ec) = 0;

  // What Beast's synchronous read and write ask of a stream: one call moves the bytes of the
  // first buffer that is not empty.
  template <typename Buffers>
  size_t read_some(const Buffers& buffers, beast::error_code& ec) {
    return ReadSome(First<asio::mutable_buffer>(buffers), ec);
  }
  template <typename Buffers>
  size_t read_some(const Buffers& buffers) {
    beast::error_code ec;
    return Checked(read_some(buffers, ec), ec);
  }
  template <typename Buffers>
  size_t write_some(const Buffers& buffers, beast::error_code& ec) {
    return WriteSome(First<asio::const_buffer>(buffers), ec);
  }
  template <typename Buffers>
  size_t write_some(const Buffers& buffers) {
    beast::error_code ec;
    return Checked(write_some(buffers, ec), ec);
  }

 private:
  template <typename Buffer, typename Buffers>
  static Buffer First(const Buffers& buffers) {
    for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers);
         ++it) {
      if (Buffer b(*it); b.size() > 0) return b;
    }
    return Buffer();
  }
  static size_t Checked(size_t n, const beast::error_code& ec) {
    if (ec) throw boost::system::system_error(ec);
    return n;
  }
};

template <typename Stream>
class ConnOver : public Conn {
 public:
  explicit ConnOver(Stream& s) : s_(s) {}
  size_t ReadSome(asio::mutable_buffer b, beast::error_code& ec) override {
    return s_.read_some(b, ec);
  }
  size_t WriteSome(asio::const_buffer b, beast::error_code& ec) override {
    return s_.write_some(b, ec);
  }

 private:
  Stream& s_;
};

bool HasBody(int status) { return status >= 200 && status != 204 && status != 304; }

// The answer's head: status line and fields, in the order a client sees them. A status that
// never has a body (1xx, 204, 304) has no length either.
std::string Head(const Answer& a, size_t content_length, bool keep_alive) {
  std::string head = "HTTP/1.1 " + std::to_string(a.status) + " ";
  head += std::string_view(http::obsolete_reason(static_cast<http::status>(a.status)));
  head += "\r\nServer: hv-api-sink\r\n";
  if (!a.location.empty()) head += "Location: " + a.location + "\r\n";
  if (!a.body.empty()) head += "Content-Type: application/json\r\n";
  if (!keep_alive) head += "Connection: close\r\n";
  if (HasBody(a.status)) head += "Content-Length: " + std::to_string(content_length) + "\r\n";
  return head + "\r\n";
}

void Session(Conn& conn) {
  beast::flat_buffer buf;
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(kMaxBody);
    beast::error_code ec;
    http::read(conn, buf, parser, ec);
    if (ec) return;
    const auto& req = parser.get();
    Answer a = Handle(req);
    if (a.delay.count() > 0) std::this_thread::sleep_for(a.delay);
    while (!a.hang_while.empty() && ::access(a.hang_while.c_str(), F_OK) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A HEAD answer has the length of the body a GET would get, and no body.
    std::string out = Head(a, a.body.size(), req.keep_alive());
    if (req.method() != http::verb::head && HasBody(a.status)) out += a.body;
    asio::write(conn, asio::buffer(out), ec);
    if (ec || !req.keep_alive()) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ParseArgs(argc, argv);
  if (!settings.record.empty()) {
    record_file = std::fopen(settings.record.c_str(), "a");
    if (record_file == nullptr) Usage("cannot open " + settings.record);
  }
  std::optional<ssl::context> tls;
  if (!settings.cert.empty()) {
    tls.emplace(ssl::context::tls_server);
    boost::system::error_code ec;
    tls->use_certificate_chain_file(settings.cert, ec);
    if (!ec) tls->use_private_key_file(settings.key, ssl::context::pem, ec);
    if (ec) Usage("TLS set-up: " + ec.message());
  }

  asio::io_context io;
  tcp::acceptor acceptor(io);
  boost::system::error_code ec;
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(settings.port));
  acceptor.open(ep.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(ep, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) Usage("listen on 127.0.0.1:" + std::to_string(settings.port) + ": " + ec.message());
  std::cout << acceptor.local_endpoint().port() << std::endl;

  for (;;) {
    tcp::socket sock(io);
    acceptor.accept(sock, ec);
    if (ec) continue;
    std::thread([s = std::move(sock), &tls]() mutable {
      if (tls) {
        ssl::stream<tcp::socket> stream(std::move(s), *tls);
        beast::error_code hec;
        stream.handshake(ssl::stream_base::server, hec);
        ConnOver<ssl::stream<tcp::socket>> conn(stream);
        if (!hec) Session(conn);
      } else {
        ConnOver<tcp::socket> conn(s);
        Session(conn);
      }
    }).detach();
  }
}
