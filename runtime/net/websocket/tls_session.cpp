#include "runtime/net/websocket/tls_session.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/files/save_area.h"

namespace {

std::string g_extraTrust;
SSL_CTX* g_context = nullptr;
std::string g_contextTrust;  // the extra trust g_context was made with

std::string OpenSslError(const char* what) {
  std::string text = what;
  const unsigned long e = ERR_get_error();
  if (e) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    text += ": ";
    text += buf;
  }
  ERR_clear_error();
  return text;
}

// Adds the certificates of a PEM file to the context's trust. The file is read here, opened as
// only a regular file is (the library's own open of the path would wait on a FIFO or a device),
// and handed to the library from memory. False when it cannot be read or holds no certificate.
bool AddTrustFromFile(SSL_CTX* context, const std::string& path) {
  int32_t size = 0;
  uint8_t* pem = LoadSave_ReadFile(path.c_str(), &size);
  if (!pem) return false;
  BIO* bio = BIO_new_mem_buf(pem, int(size));
  if (!bio) {
    MM_FREE(pem);
    return false;
  }
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  int added = 0;
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    X509_free(cert);
  }
  BIO_free(bio);
  MM_FREE(pem);
  ERR_clear_error();  // the end of the text reads as a "no start line" error
  return added > 0;
}

SSL_CTX* Context(std::string* error) {
  if (g_context && g_contextTrust == g_extraTrust) return g_context;
  if (g_context) SSL_CTX_free(g_context);
  g_context = SSL_CTX_new(TLS_client_method());
  if (!g_context) {
    *error = OpenSslError("cannot make a TLS context");
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(g_context, TLS1_2_VERSION);
  SSL_CTX_set_verify(g_context, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_default_verify_paths(g_context);
  if (!g_extraTrust.empty() && !AddTrustFromFile(g_context, g_extraTrust))
    *error = "cannot read the trusted certificates: " + g_extraTrust;
  g_contextTrust = g_extraTrust;
  return g_context;
}

bool IsNumericAddress(const std::string& host) {
  return host.find(':') != std::string::npos || host.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

void Tls_SetExtraTrust(const char* pemPath) { g_extraTrust = pemPath ? pemPath : ""; }

TlsSession::~TlsSession() {
  if (ssl_) SSL_free(ssl_);  // frees both memory buffers with it
}

bool TlsSession::Start(const std::string& host) {
  SSL_CTX* context = Context(&error_);
  if (!context) return false;
  ssl_ = SSL_new(context);
  in_ = BIO_new(BIO_s_mem());
  out_ = BIO_new(BIO_s_mem());
  if (!ssl_ || !in_ || !out_) {
    if (in_ && !ssl_) BIO_free(in_);
    if (out_ && !ssl_) BIO_free(out_);
    error_ = OpenSslError("cannot make a TLS session");
    return false;
  }
  // An empty read buffer means "more to come", not the end of the session.
  BIO_set_mem_eof_return(in_, -1);
  SSL_set_bio(ssl_, in_, out_);
  SSL_set_connect_state(ssl_);
  if (IsNumericAddress(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl_, host.c_str());
    SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    SSL_set1_host(ssl_, host.c_str());
  }
  return true;
}

void TlsSession::PutCiphertext(const uint8_t* bytes, int64_t size) {
  if (ssl_ && size > 0) BIO_write(in_, bytes, int(size));
}

void TlsSession::TakeCiphertext(std::vector<uint8_t>* out) {
  if (!ssl_) return;
  char* data = nullptr;
  const long n = BIO_get_mem_data(out_, &data);
  if (n <= 0) return;
  out->insert(out->end(), data, data + n);
  (void)BIO_reset(out_);
}

int32_t TlsSession::Handshake() {
  if (!ssl_) return -1;
  const int rc = SSL_do_handshake(ssl_);
  if (rc == 1) return 1;
  const int e = SSL_get_error(ssl_, rc);
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return 0;
  const long verify = SSL_get_verify_result(ssl_);
  if (verify != X509_V_OK) {
    error_ = X509_verify_cert_error_string(verify);
    ERR_clear_error();
  } else {
    error_ = OpenSslError("handshake failed");
  }
  return -1;
}

bool TlsSession::Write(const void* bytes, int64_t size) {
  if (!ssl_) return false;
  if (size == 0) return true;
  // Memory buffers take everything at once.
  if (SSL_write(ssl_, bytes, int(size)) != int(size)) {
    error_ = OpenSslError("write failed");
    return false;
  }
  return true;
}

int32_t TlsSession::Read(std::vector<uint8_t>* out) {
  if (!ssl_) return -1;
  uint8_t buf[16384];
  for (;;) {
    const int n = SSL_read(ssl_, buf, sizeof buf);
    if (n > 0) {
      out->insert(out->end(), buf, buf + n);
      continue;
    }
    const int e = SSL_get_error(ssl_, n);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return 0;
    if (e == SSL_ERROR_ZERO_RETURN) return 1;
    error_ = OpenSslError("read failed");
    return -1;
  }
}
