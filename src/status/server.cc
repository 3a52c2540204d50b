/*
 * Serves /metrics and /health over HTTP/1.1 from one io thread. Route maps a parsed method and
 * target to a Response. HandleRequestBytes and each Session feed bytes to a Beast request parser
 * set up by the same Configure, and ToWire writes the answer by hand. Start or Adopt prepares the
 * acceptor in Impl, Serve starts the accept loop and the thread, and the destructor stops and
 * joins it. Impl::active counts live sessions against Limits::connections.
 */
#include "status/server.h"

#include <sys/socket.h>

#include <array>
#include <atomic>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <thread>
#include <utility>

#include "base/text.h"
#include "status/exposition.h"

namespace hv::status {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

Response Text(int status, std::string body) {
  Response r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.body = std::move(body);
  return r;
}

using Parser = http::request_parser<http::empty_body>;

// The answer to a request that did not parse: 431 for one whose head is too long.
Response Refused(const boost::beast::error_code& ec) {
  return ec == http::error::header_limit ? Text(431, "request header fields too large\n")
                                         : Text(400, "bad request\n");
}

// Shared by HandleRequestBytes and Session so both refuse the same requests. A head over
// header_bytes fails with header_limit, which is answered 431.
void Configure(Parser& parser, const Limits& limits) {
  parser.header_limit(static_cast<std::uint32_t>(limits.header_bytes));
  // A GET carries no body; one announced is refused by the empty body.
  parser.body_limit(0);
}

}  // namespace

// The query is cut off before matching, so "/metrics?x=1" is /metrics. The path is checked before
// the method, so POST /x is 404, not 405.
Response Route(std::string_view method, std::string_view target, const Sources& sources) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path != "/metrics" && path != "/health") return Text(404, "not found\n");
  if (method != "GET") {
    Response r = Text(405, "method not allowed\n");
    r.allow_get = true;
    return r;
  }
  if (path == "/metrics") {
    Response r;
    r.content_type = std::string(kExpositionContentType);
    r.body.reserve(16384);
    std::optional<ProcessFigures> process;
    // Process figures are read afresh at each scrape. If /proc cannot be read, the process
    // families are left out.
    if (sources.process) process = ReadProcessFigures();
    // The registry must be non-null whenever /metrics is requested, because it is dereferenced
    // here.
    RenderExposition(*sources.registry, process ? &*process : nullptr, r.body);
    return r;
  }
  Response r;
  r.content_type = "application/json";
  if (!sources.health) {
    r.body = "{\"status\":\"ok\"}\n";
    return r;
  }
  HealthReport h = sources.health();
  r.status = h.healthy ? 200 : 503;
  r.body = std::move(h.body);
  return r;
}

// All bytes go to one parser in a single put, and eager lets that put run past the head. A request
// cut short comes back as an error from put or put_eof and is refused with 400.
Response HandleRequestBytes(std::string_view bytes, const Sources& sources, const Limits& limits) {
  Parser parser;
  Configure(parser, limits);
  parser.eager(true);
  beast::error_code ec;
  const size_t used = parser.put(asio::buffer(bytes.data(), bytes.size()), ec);
  if (!ec && !parser.is_done()) parser.put_eof(ec);
  if (ec) return Refused(ec);
  if (used > bytes.size() || !parser.is_done()) return Text(400, "bad request\n");
  const auto& req = parser.get();
  return Route(req.method_string(), req.target(), sources);
}

namespace {

// Reason phrases for the statuses this server produces; any other status is written with
// "Unknown".
std::string_view Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Unknown";
  }
}

// The answer on the wire: every field is the server's own, so it is written out directly.
std::string ToWire(const Response& r) {
  // Connection: close matches Session, which answers one request and then closes.
  std::string out = base::Sprintf("HTTP/1.1 %d %s\r\nContent-Type: %s\r\nConnection: close\r\n",
                                  r.status, Reason(r.status), r.content_type);
  if (r.allow_get) out += "Allow: GET\r\n";
  out += base::Sprintf("Content-Length: %d\r\n\r\n", r.body.size());
  out += r.body;
  return out;
}

}  // namespace

// State shared by the accept loop, every Session and the destructor. It is owned by StatusServer
// and outlives the io thread, which the destructor joins.
struct StatusServer::Impl {
  Sources sources;
  Limits limits;
  size_t active = 0;  // connections being served; only the io thread touches it (and the
                      // sessions the io context destroys after it stopped)
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  std::thread thread;

  void Accept();
};

namespace {

// One connection: reads one request under the deadline, answers it and closes. The bytes read
// are fed to the same parser HandleRequestBytes uses; what it has not taken yet (an unfinished
// head) waits in `pending_`, which the parser's header limit bounds.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // A Session is made only after Accept has counted it in active. The destructor gives the slot
  // back once the last handler holding the session is gone.
  Session(tcp::socket socket, StatusServer::Impl& server)
      : socket_(std::move(socket)), deadline_(socket_.get_executor()), server_(server) {
    Configure(parser_, server_.limits);
    parser_.eager(true);
  }
  ~Session() { --server_.active; }

  void Start() {
    // One deadline for the whole exchange: when it passes, the connection is closed unanswered
    // (or with its answer unfinished).
    deadline_.expires_after(server_.limits.read_deadline);
    // The timer handler holds a reference, so the session lives until the deadline fires or Close
    // cancels the wait. A cancelled wait reports an error and closes nothing.
    deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->Close();
    });
    Read();
  }

 private:
  void Read() {
    socket_.async_read_some(
        asio::buffer(chunk_),
        [self = shared_from_this()](beast::error_code ec, size_t n) { self->OnRead(ec, n); });
  }

  void OnRead(beast::error_code ec, size_t n) {
    if (ec == asio::error::operation_aborted) return;  // closed at the deadline
    beast::error_code parse_ec;
    // End of stream with nothing received closes silently. With part of a request received,
    // put_eof makes the parser report the cut-short request, which is answered 400.
    if (ec == asio::error::eof) {
      if (!parser_.got_some() && pending_.empty()) {
        Close();  // nothing at all arrived
        return;
      }
      parser_.put_eof(parse_ec);
    } else if (ec) {
      Close();
      return;
    } else {
      pending_.append(chunk_.data(), n);
      size_t used = 0;
      // Feeds pending_ until the request is done, the parser fails, or it takes nothing more.
      // need_more only means the head is unfinished, so it is cleared rather than refused.
      while (!parse_ec && !parser_.is_done() && used < pending_.size()) {
        const size_t took =
            parser_.put(asio::buffer(pending_.data() + used, pending_.size() - used), parse_ec);
        if (parse_ec == http::error::need_more) parse_ec = {};
        if (took == 0) break;
        used += took;
      }
      pending_.erase(0, used);
      if (!parse_ec && !parser_.is_done()) {
        Read();
        return;
      }
    }
    // Reached at end of stream without a finished request, which becomes a partial-message error
    // and a 400.
    if (!parse_ec && !parser_.is_done()) parse_ec = http::error::partial_message;
    const Response r =
        parse_ec ? Refused(parse_ec)
                 : Route(parser_.get().method_string(), parser_.get().target(), server_.sources);
    // out_ is a member because async_write reads from it until the write completes.
    out_ = ToWire(r);
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this()](beast::error_code, size_t) { self->Close(); });
  }

  void Close() {
    beast::error_code ignored;
    // Cancelling the deadline releases the timer's reference. Closing the socket aborts a pending
    // read, whose handler returns at operation_aborted. Errors are ignored, so a second Close, say
    // from the write handler after the deadline, does no harm.
    deadline_.cancel();
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    socket_.close(ignored);
  }

  tcp::socket socket_;
  asio::steady_timer deadline_;
  StatusServer::Impl& server_;
  std::array<char, 4096> chunk_;
  std::string pending_;
  Parser parser_;
  std::string out_;
};

}  // namespace

void StatusServer::Impl::Accept() {
  // Each completion re-arms the accept, except after cancellation or once the acceptor is closed.
  // Other accept errors are skipped and accepting continues.
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (!ec) {
      if (active >= limits.connections) {
        beast::error_code ignored;
        socket.close(ignored);  // over the cap: dropped at once
      } else {
        ++active;
        std::make_shared<Session>(std::move(socket), *this)->Start();
      }
    }
    Accept();
  });
}

// Splits at the closing bracket or else at the only colon. "[::1]:9100" gives host ::1 and port
// 9100, and ":9100" gives an empty host that binds 0.0.0.0. "::1:80" without brackets and
// "nonsense" without a colon are refused.
base::Result<std::unique_ptr<StatusServer>> StatusServer::Start(std::string_view address,
                                                                Sources sources, Limits limits) {
  const std::string prefix = base::Sprintf("status endpoint %s: ", address);
  std::string host;
  std::string port;
  if (!address.empty() && address[0] == '[') {
    const size_t close = address.find(']');
    if (close == std::string_view::npos || close + 1 >= address.size() ||
        address[close + 1] != ':') {
      return base::Error(prefix + "want host:port or [address]:port");
    }
    host = address.substr(1, close - 1);
    port = address.substr(close + 2);
  } else {
    const size_t colon = address.rfind(':');
    if (colon == std::string_view::npos ||
        address.substr(0, colon).find(':') != std::string_view::npos) {
      return base::Error(prefix + "want host:port or [address]:port");
    }
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
  }
  auto impl = std::make_unique<Impl>();
  impl->sources = std::move(sources);
  impl->limits = limits;
  beast::error_code ec;
  tcp::resolver resolver(impl->io);
  // numeric_service requires the port in digits; only the first resolved endpoint is bound.
  const auto results =
      resolver.resolve(host.empty() ? "0.0.0.0" : host, port,
                       tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (ec || results.empty()) {
    return base::Error(prefix + (ec ? ec.message() : std::string("no address")));
  }
  const tcp::endpoint ep = results.begin()->endpoint();
  impl->acceptor.open(ep.protocol(), ec);
  // reuse_address does not let two live listeners share a port, so a second Start on a bound
  // address still fails.
  if (!ec) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) impl->acceptor.bind(ep, ec);
  if (!ec) impl->acceptor.listen(16, ec);
  if (ec) return base::Error(prefix + ec.message());
  return Serve(std::move(impl));
}

// The protocol comes from getsockname, with IPv4 when that call fails. The acceptor then owns fd
// and closes it when the server is destroyed, so a caller that must keep listening passes a
// duplicate.
std::unique_ptr<StatusServer> StatusServer::Adopt(int fd, Sources sources, Limits limits) {
  auto impl = std::make_unique<Impl>();
  impl->sources = std::move(sources);
  impl->limits = limits;
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  const bool v6 =
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) == 0 && ss.ss_family == AF_INET6;
  beast::error_code ignored;
  impl->acceptor.assign(v6 ? tcp::v6() : tcp::v4(), fd, ignored);
  return Serve(std::move(impl));
}

// The accept is queued before the thread starts, so run() has pending work and does not return at
// once. The raw pointer stays valid because the destructor joins before Impl is destroyed.
std::unique_ptr<StatusServer> StatusServer::Serve(std::unique_ptr<Impl> impl) {
  Impl* raw = impl.get();
  raw->Accept();
  raw->thread = std::thread([raw] { raw->io.run(); });
  return std::unique_ptr<StatusServer>(new StatusServer(std::move(impl)));
}

StatusServer::StatusServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

StatusServer::~StatusServer() {
  // The acceptor is closed by a handler posted to the io thread, not from the caller's thread.
  // stop then ends run, and the join waits for the thread.
  asio::post(impl_->io, [impl = impl_.get()] {
    beast::error_code ignored;
    impl->acceptor.close(ignored);
  });
  impl_->io.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

// IPv6 addresses come back in brackets, so the result is again a valid address for Start. After
// binding port 0 it shows the port the system picked. An error gives an empty string.
std::string StatusServer::LocalAddress() const {
  beast::error_code ec;
  const tcp::endpoint ep = impl_->acceptor.local_endpoint(ec);
  if (ec) return "";
  if (ep.address().is_v6()) return base::Sprintf("[%s]:%d", ep.address().to_string(), ep.port());
  return base::Sprintf("%s:%d", ep.address().to_string(), ep.port());
}

}  // namespace hv::status
