#pragma once
// A small HTTPS server for tests: listens on 127.0.0.1 on a free port, in a
// thread of the test process, with a certificate made for the run by the
// openssl command. Any test folder can use it:
//
//   deps.cmake:  include(${PROJECT_SOURCE_DIR}/tests/net/server/https_test_server.cmake)
//                set(TEST_DEPS ... bt_https_test_server)
//   test:        auto cert = bt_test::TestCertificate::Generate(dir, "feed");
//                bt_test::HttpsTestServer server(cert);
//                server.Serve("/feed.xml", bt_test::HttpResponse::Text(xml, "application/xml"));
//                engine::NetSettings::SetExtraCaFile(cert.certFile);
//                ... WebRequest::Get(server.Url("/feed.xml")) ...
//
// Paths not served answer 404. Every connection is answered once and closed.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace bt_test {

// A self-signed certificate (its own CA) and its key, as PEM files.
struct TestCertificate {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    std::string error;  // why generation failed; empty on success

    bool ok() const { return error.empty(); }

    // Writes <dir>/<name>.crt and <dir>/<name>.key. The names the certificate
    // is good for are a subjectAltName list.
    static TestCertificate Generate(const std::filesystem::path& dir, const std::string& name,
                                    const std::string& subjectAltName = "IP:127.0.0.1,DNS:localhost");
};

// A fresh directory under the system temp folder, removed by the destructor.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "bt-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct HttpResponse {
    enum class Kind {
        Complete,            // status, headers, body, close
        HeadersThenSilence,  // status and headers announcing a body that never comes
        EndlessBody,         // status, headers, then body bytes until the client hangs up
        Trickle,             // status, headers, then a few body bytes at a time, slowly, until the client hangs up
    };
    Kind kind = Kind::Complete;
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Type among them
    bool sendContentLength = true;  // false: the body ends when the connection closes
    // Trickle: this many bytes every interval.
    std::size_t trickleBytes = 1;
    std::chrono::milliseconds trickleInterval{100};

    static HttpResponse Text(std::string body, std::string contentType = "text/plain");
    static HttpResponse Bytes(std::string body, std::string contentType);
    static HttpResponse Status(int status, std::string body = {});
    static HttpResponse Redirect(std::string location, int status = 302);
    static HttpResponse Silence();
    static HttpResponse Endless();
    static HttpResponse Trickle(std::size_t bytes, std::chrono::milliseconds interval);
};

class HttpsTestServer {
public:
    // Starts listening at once; check ok() before use.
    explicit HttpsTestServer(const TestCertificate& cert);
    // The same server without TLS, as the target of URLs that must be refused:
    // it would answer them if a client asked.
    struct PlainHttp {};
    explicit HttpsTestServer(PlainHttp);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // "https://127.0.0.1:<port><path>" ("http://" without TLS); path starts with '/'.
    std::string Url(std::string_view path) const;

    // Answers GET <path> (query string included, exact match) with this response.
    void Serve(const std::string& path, HttpResponse response);

    // Requests whose request line arrived for this path.
    int RequestCount(const std::string& path) const;
    // Connections accepted and not yet closed, including ones still in the TLS handshake.
    int OpenConnections() const;

    // Closes every connection and stops listening; the destructor calls it.
    void Stop();

private:
    void Listen();
    void AcceptLoop();
    void Handle(int fd);
    void Untrack(int fd);

    std::string error_;
    void* ctx_ = nullptr;  // SSL_CTX
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    std::map<std::string, HttpResponse> routes_;
    std::map<std::string, int> requestCounts_;
    std::vector<int> openFds_;
    std::vector<std::thread> workers_;
};

}  // namespace bt_test
