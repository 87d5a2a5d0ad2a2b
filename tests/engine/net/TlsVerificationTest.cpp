// A TLS server on 127.0.0.1 with a freshly made self-signed certificate: a client that checks
// peers refuses it before any request is sent.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"

using namespace engine;

namespace {

// Accepts connections on its own thread, because the test thread is busy pumping the client. The
// members set up in the constructor are left alone until that thread has been joined; the flags
// are atomic since both threads use them.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer() {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        // X.509 counts versions from zero, so 2 means v3.
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from a minute ago for an hour, so the dates give the client no reason to refuse;
        // the signer is what it has to object to.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equals subject and the signature uses the certificate's own key, which makes it
        // self-signed. Signing comes last because it covers the fields set above.
        X509_set_issuer_name(cert_, name);
        X509_sign(cert_, key_, EVP_sha256());
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, cert_);
        SSL_CTX_use_PrivateKey(ctx_, key_);

        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one at bind and getsockname reads it back.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, since Serve uses the socket and the TLS context at once.
        thread_ = std::thread([this] { Serve(); });
    }
    ~SelfSignedTlsServer() {
        // The thread must be gone before the things it uses are freed. Serve looks at the flag
        // between polls of 50 ms, so an idle server joins quickly.
        stop_ = true;
        thread_.join();
        ::close(fd_);
        SSL_CTX_free(ctx_);
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    int port() const { return port_; }
    bool handshakeDone() const { return handshakeDone_; }
    bool requestSeen() const { return requestSeen_; }

private:
    void Serve() {
        // At most 10 s, or until the test ends.
        for (int waited = 0; waited < 10000 && !stop_; waited += 50) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, c);
            if (SSL_accept(ssl) == 1) {
                handshakeDone_ = true;
                char buf[256];
                // Set only when decrypted data from the client arrives, so a refused handshake
                // leaves it false.
                if (SSL_read(ssl, buf, sizeof buf) > 0) requestSeen_ = true;
                SSL_write(ssl, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok", 58);
            }
            SSL_free(ssl);
            ::close(c);
        }
    }

    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> handshakeDone_{false};
    std::atomic<bool> requestSeen_{false};
    std::thread thread_;
};

}  // namespace

TEST(WebRequestTls, AnUntrustedCertificateIsRefusedBeforeTheRequestIsSent) {
    SelfSignedTlsServer server;
    auto r = WebRequest::Get("https://127.0.0.1:" + std::to_string(server.port()) + "/versions.json");
    r->SetTimeout(5);
    r->Send();
    for (int i = 0; i < 400 && !r->isDone(); ++i) WebRequests::WaitAndPump(25);
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    // A closed port or a timeout would also fail the request; the word in the error shows that the
    // certificate was the cause.
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    EXPECT_TRUE(r->text().empty());
    EXPECT_FALSE(server.requestSeen());
}
