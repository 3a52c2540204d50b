/*
 * Wraps an established Conn in an OpenSSL TLS client session. TlsContext owns an SSL_CTX that
 * requires TLS 1.2 or later and peer verification, loaded with either the system roots or the
 * certificates in a PEM text. Client creates an SSL, sets the name or IP the certificate must
 * match, and runs the handshake. TlsConn routes OpenSSL's record I/O through a custom BIO whose
 * callbacks call the inner Conn, keeping any transport error and end of stream in io_error_ and
 * eof_. Read, Write and Handshake can thus report the transport's own error instead of OpenSSL's,
 * while deadlines, interrupts, addresses and Close pass straight through.
 */
#include "net/tls.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <mutex>
#include <string>

#include "base/text.h"
#include "net/ip.h"

namespace hv::net {
namespace {

// Takes the earliest queued OpenSSL error and clears the rest, so a later call sees no stale
// errors; with no queued error or no reason text it falls back to "handshake failure".
std::string OpenSslText() {
  unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "handshake failure";
  const char* reason = ERR_reason_error_string(e);
  return reason != nullptr ? reason : "handshake failure";
}

class TlsConn : public Conn {
 public:
  TlsConn(std::unique_ptr<Conn> inner, SSL* ssl) : inner_(std::move(inner)), ssl_(ssl) {}
  // SSL_free also frees the BIO that Client attached with SSL_set_bio; the inner connection is
  // closed as well.
  ~TlsConn() override {
    SSL_free(ssl_);
    inner_->Close();
  }

  static BIO_METHOD* Method() {
    // Built once on first use and shared by every TlsConn; the create callback marks each BIO
    // initialized so OpenSSL will do I/O on it.
    static BIO_METHOD* method = [] {
      BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "hv-conn");
      BIO_meth_set_write(m, &TlsConn::BioWrite);
      BIO_meth_set_read(m, &TlsConn::BioRead);
      BIO_meth_set_ctrl(m, &TlsConn::BioCtrl);
      BIO_meth_set_create(m, [](BIO* b) {
        BIO_set_init(b, 1);
        return 1;
      });
      return m;
    }();
    return method;
  }

  base::Error Handshake() {
    int rc = SSL_connect(ssl_);
    if (rc == 1) return base::Error();
    // A certificate verification error is reported ahead of the transport or protocol error it
    // caused.
    long verify = SSL_get_verify_result(ssl_);
    if (verify != X509_V_OK) {
      ERR_clear_error();
      return base::Error(std::string("tls: failed to verify certificate: x509: ") +
                         X509_verify_cert_error_string(verify));
    }
    return Failure(rc, "tls: handshake: ");
  }

  base::Result<size_t> Read(char* buf, size_t n) override {
    // A zero-length read returns 0 without calling OpenSSL.
    if (n == 0) return size_t{0};
    // Cleared before each call, so Failure only sees a transport error from this call.
    io_error_ = base::Error();
    size_t got = 0;
    int rc = SSL_read_ex(ssl_, buf, n, &got);
    if (rc == 1) return got;
    int code = SSL_get_error(ssl_, rc);
    // A close_notify from the peer, or a transport EOF with no stored error, reads as a clean end
    // of stream.
    if (code == SSL_ERROR_ZERO_RETURN) return size_t{0};
    if (code == SSL_ERROR_SYSCALL && !io_error_ && eof_) return size_t{0};
    return Failure(rc, "tls: read: ");
  }

  base::Error Write(const char* buf, size_t n) override {
    size_t done = 0;
    // Loops until SSL_write_ex has reported all n bytes; a failure returns at once, possibly after
    // part of the data was sent.
    while (done < n) {
      io_error_ = base::Error();
      size_t put = 0;
      int rc = SSL_write_ex(ssl_, buf + done, n - done, &put);
      if (rc != 1) return Failure(rc, "tls: write: ");
      done += put;
    }
    return base::Error();
  }

  base::Error SetReadDeadline(Deadline d) override { return inner_->SetReadDeadline(d); }
  base::Error SetWriteDeadline(Deadline d) override { return inner_->SetWriteDeadline(d); }
  void SetInterrupt(const Interrupt* intr) override { inner_->SetInterrupt(intr); }
  void Close() override { inner_->Close(); }
  // Decrypted bytes already waiting on an idle connection mean it is not in a clean state, so it
  // counts as not alive.
  bool IdleAlive() override { return SSL_pending(ssl_) == 0 && inner_->IdleAlive(); }
  std::string LocalAddress() const override { return inner_->LocalAddress(); }
  std::string RemoteAddress() const override { return inner_->RemoteAddress(); }

 private:
  // The transport failure when there was one, else OpenSSL's reason.
  base::Error Failure(int rc, const char* what) {
    // A stored transport error wins, so the caller sees the inner Conn's own error, such as a
    // deadline, rather than an OpenSSL text.
    if (io_error_) {
      ERR_clear_error();
      return io_error_;
    }
    int code = SSL_get_error(ssl_, rc);
    // The inner Conn hit end of stream in the middle of an operation, such as the peer closing
    // during the handshake.
    if (code == SSL_ERROR_SYSCALL && eof_) {
      ERR_clear_error();
      return base::Error(std::string(what) + "unexpected EOF");
    }
    return base::Error(std::string(what) + OpenSslText());
  }

  static int BioWrite(BIO* b, const char* data, int len) {
    auto* self = static_cast<TlsConn*>(BIO_get_data(b));
    // Retry flags are cleared, so OpenSSL takes each result as final instead of retrying.
    BIO_clear_retry_flags(b);
    if (base::Error err = self->inner_->Write(data, static_cast<size_t>(len))) {
      self->io_error_ = err;
      return -1;
    }
    return len;
  }

  static int BioRead(BIO* b, char* data, int len) {
    auto* self = static_cast<TlsConn*>(BIO_get_data(b));
    BIO_clear_retry_flags(b);
    auto got = self->inner_->Read(data, static_cast<size_t>(len));
    if (!got.ok()) {
      self->io_error_ = got.error();
      return -1;
    }
    // The inner Conn's 0 means end of stream; eof_ lets Read and Failure tell it apart from a
    // transport error.
    if (got.value() == 0) {
      self->eof_ = true;
      return 0;
    }
    return static_cast<int>(got.value());
  }

  // Only a flush is acknowledged; every other control returns 0.
  static long BioCtrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

  std::unique_ptr<Conn> inner_;
  SSL* ssl_;
  base::Error io_error_;
  bool eof_ = false;
};

SSL_CTX* NewCtx() {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  if (ctx == nullptr) return nullptr;
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  // With this option OpenSSL treats a peer closing without close_notify as a normal end of stream.
  SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  return ctx;
}

}  // namespace

TlsContext::~TlsContext() { SSL_CTX_free(static_cast<SSL_CTX*>(ctx_)); }

base::Result<std::shared_ptr<TlsContext>> TlsContext::System() {
  SSL_CTX* ctx = NewCtx();
  if (ctx == nullptr) return base::Error("tls: " + OpenSslText());
  // A missing system bundle is not fatal here: verification then fails per connection.
  SSL_CTX_set_default_verify_paths(ctx);
  // Errors left by loading the default paths are cleared so a later OpenSslText does not report
  // them.
  ERR_clear_error();
  return std::shared_ptr<TlsContext>(new TlsContext(ctx));
}

base::Result<std::shared_ptr<TlsContext>> TlsContext::FromPem(std::string_view pem) {
  SSL_CTX* ctx = NewCtx();
  if (ctx == nullptr) return base::Error("tls: " + OpenSslText());
  // Owning the context first means the early return below frees it.
  std::shared_ptr<TlsContext> result(new TlsContext(ctx));
  X509_STORE* store = SSL_CTX_get_cert_store(ctx);
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  int added = 0;
  // Reading stops at the end of the text or at the first block that is not a certificate; only
  // certificates the store accepts are counted.
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    X509_free(cert);
  }
  BIO_free(bio);
  ERR_clear_error();
  if (added == 0) return base::Error("invalid PEM");
  return result;
}

base::Result<std::unique_ptr<Conn>> TlsContext::Client(std::unique_ptr<Conn> conn,
                                                       std::string_view host) const {
  // Without a name the certificate would be checked against nothing.
  if (host.empty()) return base::Error("tls: no server name to verify");
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  if (ssl == nullptr) return base::Error("tls: " + OpenSslText());
  std::string name(host);
  // An IP literal gets no SNI name and is checked against the certificate's IP addresses; a name
  // gets SNI and a host check without partial wildcards.
  bool is_ip = ParseIp(name).has_value();
  bool named = true;
  if (!is_ip) named = SSL_set_tlsext_host_name(ssl, name.c_str()) == 1;
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  if (named && is_ip) {
    named = X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str()) == 1;
  } else if (named) {
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    named = SSL_set1_host(ssl, name.c_str()) == 1;
  }
  // A name that cannot be set would leave the certificate's name unchecked: no connection.
  if (!named) {
    const std::string why = OpenSslText();
    SSL_free(ssl);
    return base::Error("tls: cannot verify the server name " + base::Quote(name) + ": " + why);
  }
  auto tls = std::make_unique<TlsConn>(std::move(conn), ssl);
  BIO* bio = BIO_new(TlsConn::Method());
  // The BIO's data is the TlsConn, which the callbacks cast back; the SSL takes the one BIO for
  // both reading and writing.
  BIO_set_data(bio, tls.get());
  SSL_set_bio(ssl, bio, bio);
  // On a failed handshake tls goes out of scope, which frees the SSL and its BIO and closes the
  // inner connection.
  if (base::Error err = tls->Handshake()) return err;
  return std::unique_ptr<Conn>(std::move(tls));
}

}  // namespace hv::net
