#include "net/transport.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "base/encoding.h"
#include "base/error.h"
#include "base/stacktrace.h"
#include "base/text.h"
#include "log/log.h"
#include "net/proxy.h"
#include "net/tls.h"
#include "runtime/task.h"

namespace hv::net {

namespace http = boost::beast::http;
using SteadyClock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// Request and response helpers.

CancelToken::CancelToken() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelToken::~CancelToken() {
  if (fd_ >= 0) ::close(fd_);
}

void CancelToken::Cancel() {
  if (cancelled_.exchange(true, std::memory_order_acq_rel)) return;
  uint64_t one = 1;
  if (fd_ >= 0) {
    ssize_t rc = ::write(fd_, &one, sizeof one);
    (void)rc;
  }
}

std::string HttpResponse::Header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (EqualFold(k, name)) return v;
  }
  return "";
}

std::vector<std::string> HttpResponse::Headers(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [k, v] : headers) {
    if (EqualFold(k, name)) out.push_back(v);
  }
  return out;
}

namespace {

// "Get", "Post": the operation word of a request error.
std::string OpWord(std::string_view method) {
  std::string out;
  for (size_t i = 0; i < method.size(); ++i) {
    unsigned char c = method[i];
    out += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return out;
}

bool ValidHeaderName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c >= 0x7f || c == ':' || c == '(' || c == ')' || c == ',' || c == '/' ||
        c == ';' || c == '<' || c == '=' || c == '>' || c == '?' || c == '@' || c == '[' ||
        c == '\\' || c == ']' || c == '{' || c == '}' || c == '"') {
      return false;
    }
  }
  return true;
}

bool ValidHeaderValue(std::string_view value) {
  for (unsigned char c : value) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

std::string DefaultPort(std::string_view scheme) { return scheme == "https" ? "443" : "80"; }

std::string HostPortOf(const Url& u) {
  std::string port = u.Port();
  if (port.empty()) port = DefaultPort(u.scheme);
  return JoinHostPort(u.Hostname(), port);
}

// Adapts a Conn to the synchronous read-stream shape the HTTP parser reads from, keeping the
// connection's own error text.
class ConnStream {
 public:
  explicit ConnStream(Conn& conn) : conn_(conn) {}

  template <class MutableBuffers>
  size_t read_some(const MutableBuffers& buffers, boost::system::error_code& ec) {
    ec = {};
    for (auto it = boost::asio::buffer_sequence_begin(buffers);
         it != boost::asio::buffer_sequence_end(buffers); ++it) {
      boost::asio::mutable_buffer b = *it;
      if (b.size() == 0) continue;
      auto got = conn_.Read(static_cast<char*>(b.data()), b.size());
      if (!got.ok()) {
        error_ = got.error();
        ec = boost::asio::error::operation_aborted;
        return 0;
      }
      if (got.value() == 0) {
        ec = boost::asio::error::eof;
        return 0;
      }
      bytes_ += got.value();
      return got.value();
    }
    return 0;
  }

  template <class MutableBuffers>
  size_t read_some(const MutableBuffers& buffers) {
    boost::system::error_code ec;
    size_t n = read_some(buffers, ec);
    if (ec) throw boost::system::system_error(ec);
    return n;
  }

  const base::Error& error() const { return error_; }
  size_t bytes() const { return bytes_; }

 private:
  Conn& conn_;
  base::Error error_;
  size_t bytes_ = 0;
};

// The error of a failed parse: the connection's own failure, else the parser's view.
base::Error ReadFailure(const ConnStream& s, const boost::system::error_code& ec) {
  if (s.error()) return s.error();
  if (ec == http::error::end_of_stream) return base::Error("EOF");
  if (ec == http::error::partial_message) return base::Error("unexpected EOF");
  if (ec == http::error::body_limit) return base::Error("http: response body too large");
  if (ec == http::error::header_limit) return base::Error("http: response header too large");
  return base::Error("malformed HTTP response: " + ec.message());
}

constexpr size_t kMaxHeaderBytes = 1 << 20;
// The API answers with small JSON documents. The parser reserves a declared Content-Length up
// front, so this limit is also what one hostile answer can make the agent allocate.
constexpr uint64_t kMaxBodyBytes = 16ull << 20;

struct Idle {
  std::unique_ptr<Conn> conn;
  Deadline since;  // on the transport's clock
};

// A request checked and made ready to send.
struct PreparedRequest {
  Url url;
  std::optional<Url> proxy;
  std::string head;          // request line and header fields, up to the blank line
  std::string pool_key;      // idle connections are kept per proxy and destination
  bool close_after = false;  // the caller asked for "Connection: close"
  bool head_only = false;    // a HEAD request: the answer has no body
  bool idempotent = false;   // may be sent again when a kept connection turns out dead
};

// What one attempt on one connection gave.
struct Attempt {
  base::Error err;
  bool wrote = false;         // the whole request went out
  size_t response_bytes = 0;  // bytes of answer seen
  HttpResponse resp;
  bool reusable = false;  // the connection may serve another request
};

// `<Method> "<redacted url>": <detail>`, the form of every request error.
base::Error RequestError(const std::string& op, const Url& url, const base::Error& err) {
  return base::Error(op + " " + base::Quote(url.Redacted()) + ": " + err.message());
}

using ResponseParser = http::response_parser<http::string_body>;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Transport.

struct Transport::Impl {
  TransportOptions options;

  // `d` from now on the transport's clock.
  Deadline After(std::chrono::nanoseconds d) const {
    return NowOn(options.clock) + std::chrono::duration_cast<Deadline::duration>(d);
  }

  mutable std::mutex tls_mu;
  std::shared_ptr<TlsContext> tls;  // created on first use unless roots were given

  mutable std::mutex pool_mu;
  std::map<std::string, std::deque<Idle>> idle;

  base::Result<std::shared_ptr<TlsContext>> Tls() {
    std::lock_guard<std::mutex> lock(tls_mu);
    if (!tls) {
      auto ctx = TlsContext::System();
      if (!ctx.ok()) return ctx.error();
      tls = ctx.value();
    }
    return tls;
  }

  std::unique_ptr<Conn> TakeIdle(const std::string& key) {
    std::lock_guard<std::mutex> lock(pool_mu);
    auto it = idle.find(key);
    if (it == idle.end()) return nullptr;
    Deadline now = NowOn(options.clock);
    while (!it->second.empty()) {
      Idle entry = std::move(it->second.back());
      it->second.pop_back();
      if (now - entry.since < options.idle_conn_timeout && entry.conn->IdleAlive()) {
        return std::move(entry.conn);
      }
      entry.conn->Close();
    }
    return nullptr;
  }

  void PutIdle(const std::string& key, std::unique_ptr<Conn> conn) {
    conn->SetInterrupt(nullptr);
    std::lock_guard<std::mutex> lock(pool_mu);
    auto& list = idle[key];
    list.push_back(Idle{std::move(conn), NowOn(options.clock)});
    while (list.size() > options.max_idle_per_host) {
      list.front().conn->Close();
      list.pop_front();
    }
  }

  base::Result<std::unique_ptr<Conn>> Handshake(std::unique_ptr<Conn> conn, std::string_view host,
                                                Interrupt& intr) {
    auto ctx = Tls();
    if (!ctx.ok()) return ctx.error();
    if (options.tls_handshake_timeout.count() > 0) {
      intr.phase = After(options.tls_handshake_timeout);
      intr.phase_text = "net/http: TLS handshake timeout";
    }
    auto secured = ctx.value()->Client(std::move(conn), host);
    intr.phase = {};
    return secured;
  }

  // Opens a tunnel to `target` through an HTTP proxy connection.
  base::Error Connect(Conn& conn, const std::string& target, const Url& proxy, Interrupt& intr) {
    std::string req = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
    if (proxy.has_user) {
      req +=
          "Proxy-Authorization: Basic " + base::Base64(proxy.user + ":" + proxy.password) + "\r\n";
    }
    req += "\r\n";
    if (base::Error err = conn.WriteString(req)) return err;
    if (options.response_header_timeout.count() > 0) {
      intr.phase = After(options.response_header_timeout);
      intr.phase_text = "net/http: timeout awaiting response headers";
    }
    std::string head;
    while (!head.ends_with("\r\n\r\n")) {
      if (head.size() > 64 * 1024) return base::Error("proxy answer to CONNECT too large");
      char c;
      auto got = conn.Read(&c, 1);
      if (!got.ok()) return got.error();
      if (got.value() == 0) return base::Error(head.empty() ? "EOF" : "unexpected EOF");
      head += c;
    }
    intr.phase = {};
    std::string_view line = std::string_view(head).substr(0, head.find("\r\n"));
    size_t sp = line.find(' ');
    std::string_view status = sp == std::string_view::npos ? "" : line.substr(sp + 1);
    if (!line.starts_with("HTTP/1.") || status.size() < 3) {
      return base::Error("malformed answer to CONNECT: " + base::Quote(line));
    }
    if (status[0] != '2') return base::Error("proxy refused CONNECT: " + std::string(status));
    return base::Error();
  }

  base::Result<std::unique_ptr<Conn>> Dial(const Url& url, const std::optional<Url>& proxy,
                                           Interrupt& intr) {
    std::string target = HostPortOf(url);
    bool https = url.scheme == "https";
    std::unique_ptr<Conn> conn;
    if (proxy && (proxy->scheme == "http" || proxy->scheme == "https")) {
      auto c = Direct()->DialWith("tcp", HostPortOf(*proxy), &intr);
      if (!c.ok()) return c.error().Wrap("proxyconnect tcp");
      conn = std::make_unique<RwTimeoutConn>(std::move(c.value()));
      if (proxy->scheme == "https") {
        auto t = Handshake(std::move(conn), proxy->Hostname(), intr);
        if (!t.ok()) return t.error().Wrap("proxyconnect tcp");
        conn = std::move(t.value());
      }
      if (https) {
        if (base::Error err = Connect(*conn, target, *proxy, intr)) {
          conn->Close();
          return err.Wrap("proxyconnect tcp");
        }
      }
    } else if (proxy) {
      auto d = FromURL(&*proxy, Direct());
      if (!d.ok()) return d.error();
      auto c = d.value()->DialWith("tcp", target, &intr);
      if (!c.ok()) return c.error().Wrap("socks connect tcp " + HostPortOf(*proxy) + "->" + target);
      conn = std::move(c.value());
    } else if (options.dialer) {
      auto c = options.dialer->DialWith("tcp", target, &intr);
      if (!c.ok()) return c.error();
      conn = std::move(c.value());
    } else {
      auto c = Direct()->DialWith("tcp", target, &intr);
      if (!c.ok()) return c.error();
      conn = std::make_unique<RwTimeoutConn>(std::move(c.value()));
    }
    conn->SetInterrupt(&intr);
    if (https) return Handshake(std::move(conn), url.Hostname(), intr);
    return conn;
  }

  // Checks the request and writes its head: the request line (absolute form through an HTTP
  // proxy for http URLs), Host, the caller's fields, Content-Length, proxy credentials.
  base::Result<PreparedRequest> Prepare(const HttpRequest& req, const Url& url) {
    if (url.scheme != "http" && url.scheme != "https") {
      return base::Error("unsupported protocol scheme " + base::Quote(url.scheme));
    }
    if (url.host.empty()) return base::Error("http: no Host in request URL");
    if (req.method.empty() || !ValidHeaderName(req.method)) {
      return base::Error("net/http: invalid method " + base::Quote(req.method));
    }
    PreparedRequest p;
    p.url = url;
    if (options.proxy) {
      auto proxy = options.proxy(url);
      if (!proxy.ok()) return proxy.error();
      p.proxy = std::move(proxy.value());
    }
    bool absolute_form = p.proxy && url.scheme == "http" &&
                         (p.proxy->scheme == "http" || p.proxy->scheme == "https");

    std::string host_header = url.host;
    if (host_header.ends_with(':')) host_header.pop_back();
    std::string fields;
    for (const auto& [name, value] : req.headers) {
      if (!ValidHeaderName(name)) {
        return base::Error("net/http: invalid header field name " + base::Quote(name));
      }
      if (!ValidHeaderValue(value)) {
        return base::Error("net/http: invalid header field value for " + base::Quote(name));
      }
      if (EqualFold(name, "Host")) {
        host_header = value;
        continue;
      }
      // The transport frames the body itself.
      if (EqualFold(name, "Content-Length") || EqualFold(name, "Transfer-Encoding")) continue;
      if (EqualFold(name, "Connection") && EqualFold(value, "close")) p.close_after = true;
      fields += name + ": " + value + "\r\n";
    }

    p.head = req.method + " ";
    p.head += absolute_form ? url.scheme + "://" + url.host + url.RequestUri() : url.RequestUri();
    p.head += " HTTP/1.1\r\nHost: " + host_header + "\r\n" + fields;
    if (!req.body.empty() || req.method == "POST" || req.method == "PUT" || req.method == "PATCH") {
      p.head += "Content-Length: " + std::to_string(req.body.size()) + "\r\n";
    }
    if (absolute_form && p.proxy->has_user) {
      p.head += "Proxy-Authorization: Basic " +
                base::Base64(p.proxy->user + ":" + p.proxy->password) + "\r\n";
    }
    p.head += "\r\n";

    p.pool_key = (p.proxy ? p.proxy->Redacted() + "|" : std::string("|")) + url.scheme + "://" +
                 HostPortOf(url);
    p.head_only = req.method == "HEAD";
    p.idempotent = req.method == "GET" || req.method == "HEAD" || req.method == "OPTIONS";
    return p;
  }

  // The stop that bounds every blocking step of the request: the cancel token and the total
  // time-out, read on the transport's clock.
  Interrupt StartInterrupt(std::chrono::nanoseconds total_timeout, const CancelToken* cancel) {
    Interrupt intr;
    intr.cancel = cancel;
    intr.clock = options.clock;
    if (total_timeout.count() > 0) intr.total = After(total_timeout);
    intr.total_text = "net/http: request canceled (Client.Timeout exceeded while awaiting headers)";
    return intr;
  }

  // Sends the request on `conn` and reads the whole answer.
  Attempt Exchange(Conn& conn, const PreparedRequest& p, const std::string& body, Interrupt& intr) {
    Attempt a;
    a.err = conn.WriteString(p.head + body);
    if (a.err) return a;
    a.wrote = true;
    ConnStream stream(conn);
    boost::beast::flat_buffer buf;
    std::optional<ResponseParser> parser;
    a.err = ReadHeader(stream, buf, parser, p.head_only, intr);
    if (!a.err) a.err = ReadBody(stream, buf, *parser, intr);
    a.response_bytes = stream.bytes();
    if (a.err) return a;

    auto& msg = parser->get();
    a.resp.status = msg.result_int();
    a.resp.status_line = std::to_string(a.resp.status) + " " + std::string(msg.reason());
    a.resp.proto = msg.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
    for (const auto& field : msg) {
      a.resp.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    a.resp.body = std::move(msg.body());
    // Kept only when nothing beyond the answer arrived and both sides want to go on.
    a.reusable = msg.keep_alive() && buf.size() == 0 && !p.close_after && a.resp.status != 101 &&
                 msg.version() == 11;
    return a;
  }

  // Reads the answer's header under the response-header time-out, skipping up to ten
  // informational (1xx, not 101) answers.
  base::Error ReadHeader(ConnStream& stream, boost::beast::flat_buffer& buf,
                         std::optional<ResponseParser>& parser, bool head_only, Interrupt& intr) {
    if (options.response_header_timeout.count() > 0) {
      intr.phase = After(options.response_header_timeout);
      intr.phase_text = "net/http: timeout awaiting response headers";
    }
    base::Error err;
    for (int informational = 0;; ++informational) {
      parser.emplace();
      parser->header_limit(kMaxHeaderBytes);
      parser->body_limit(kMaxBodyBytes);
      if (head_only) parser->skip(true);
      boost::system::error_code ec;
      http::read_header(stream, buf, *parser, ec);
      if (ec) {
        err = ReadFailure(stream, ec);
        break;
      }
      int status = parser->get().result_int();
      if (status >= 100 && status < 200 && status != 101 && informational < 10) continue;
      break;
    }
    intr.phase = {};
    return err;
  }

  base::Error ReadBody(ConnStream& stream, boost::beast::flat_buffer& buf, ResponseParser& parser,
                       Interrupt& intr) {
    intr.total_text =
        "net/http: request canceled (Client.Timeout or context cancellation while reading body)";
    if (parser.is_done()) return base::Error();
    boost::system::error_code ec;
    http::read(stream, buf, parser, ec);
    return ec ? ReadFailure(stream, ec) : base::Error();
  }

  // A kept connection the server closed meanwhile: worth one more try on a fresh one when
  // nothing of the answer arrived, the request was not stopped, and repeating cannot do harm.
  static bool WorthRetry(const Attempt& a, const PreparedRequest& p, const Interrupt& intr) {
    bool stopped = (intr.cancel != nullptr && intr.cancel->Cancelled()) || intr.total_expired;
    return !stopped && a.response_bytes == 0 && (!a.wrote || p.idempotent);
  }

  // The error a failed attempt reports: a cancellation or the total time-out in their own
  // words (the time-out through the audited cancel hook, which closes the connection);
  // otherwise `err`. `conn` (null when the dial failed) is closed either way.
  base::Error Failure(const Interrupt& intr, const PreparedRequest& p, const base::Error& err,
                      Conn* conn) {
    if (intr.cancel != nullptr && intr.cancel->Cancelled()) {
      if (conn != nullptr) conn->Close();
      return base::Error("net/http: request canceled");
    }
    if (intr.total_expired) {
      AuditCancel(
          p.url.RequestUri(),
          [conn] {
            if (conn != nullptr) conn->Close();
          },
          options.cancel_dump_after);
      return base::Error(intr.total_text);
    }
    if (conn != nullptr) conn->Close();
    return err;
  }

  // After a complete answer: the connection goes back to the pool or is closed.
  void Release(const std::string& key, std::unique_ptr<Conn> conn, bool reusable) {
    if (reusable) {
      PutIdle(key, std::move(conn));
    } else {
      conn->Close();
    }
  }
};

Transport::Transport(TransportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

Transport::~Transport() { CloseIdle(); }

base::Error Transport::UseRoots(std::string_view pem) {
  auto ctx = TlsContext::FromPem(pem);
  if (!ctx.ok()) return ctx.error();
  {
    std::lock_guard<std::mutex> lock(impl_->tls_mu);
    impl_->tls = ctx.value();
  }
  CloseIdle();
  return base::Error();
}

size_t Transport::IdleCount() const {
  std::lock_guard<std::mutex> lock(impl_->pool_mu);
  size_t n = 0;
  for (const auto& [key, list] : impl_->idle) n += list.size();
  return n;
}

void Transport::CloseIdle() {
  std::lock_guard<std::mutex> lock(impl_->pool_mu);
  for (auto& [key, list] : impl_->idle) {
    for (auto& entry : list) entry.conn->Close();
  }
  impl_->idle.clear();
}

base::Result<HttpResponse> Transport::RoundTrip(const HttpRequest& req,
                                                std::chrono::nanoseconds total_timeout,
                                                const CancelToken* cancel) {
  std::string op = OpWord(req.method);
  auto url = ParseUrl(req.url);
  if (!url.ok()) return url.error().Wrap(op + " " + base::Quote(req.url));
  auto prepared = impl_->Prepare(req, url.value());
  if (!prepared.ok()) return RequestError(op, url.value(), prepared.error());
  const PreparedRequest& p = prepared.value();
  Interrupt intr = impl_->StartInterrupt(total_timeout, cancel);

  for (int attempt = 0;; ++attempt) {
    intr.phase = {};
    // Only the first attempt may take a kept connection; a retry dials afresh.
    std::unique_ptr<Conn> conn = attempt == 0 ? impl_->TakeIdle(p.pool_key) : nullptr;
    bool reused = conn != nullptr;
    if (reused) {
      conn->SetInterrupt(&intr);
    } else {
      auto dialed = impl_->Dial(p.url, p.proxy, intr);
      if (!dialed.ok())
        return RequestError(op, p.url, impl_->Failure(intr, p, dialed.error(), nullptr));
      conn = std::move(dialed.value());
    }
    Attempt a = impl_->Exchange(*conn, p, req.body, intr);
    if (!a.err) {
      impl_->Release(p.pool_key, std::move(conn), a.reusable);
      return std::move(a.resp);
    }
    if (reused && Impl::WorthRetry(a, p, intr)) {
      conn->Close();
      continue;
    }
    return RequestError(op, p.url, impl_->Failure(intr, p, a.err, conn.get()));
  }
}

void AuditCancel(std::string_view request_uri, const std::function<void()>& cancel,
                 std::chrono::nanoseconds dump_after) {
  auto start = SteadyClock::now();
  std::string uri(request_uri);
  log::Warnf("Cancelling request with uri %q", uri);
  // The stack of the task whose request is being cancelled: what an audit wants to see.
  std::string stack = base::CurrentStack();
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  std::thread timer = runtime::StartTask("cancelAudit", [&] {
    std::unique_lock<std::mutex> lock(mu);
    if (cv.wait_for(lock, dump_after, [&] { return done; })) return;
    lock.unlock();
    if (!StackDumpOnCancel()) return;
    log::Printf("%s", base::Hex(stack));
  });
  cancel();
  {
    std::lock_guard<std::mutex> lock(mu);
    done = true;
  }
  cv.notify_all();
  timer.join();
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start);
  log::Warnf("Request with uri %q successfully cancelled after %v", uri, elapsed);
}

}  // namespace hv::net
