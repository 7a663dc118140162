/*
 * Answers HTTP requests on the loopback interface with prepared responses, including ones that
 * stall or never end. A constructor opens the listening socket and starts AcceptLoop, which gives
 * every accepted socket a thread running Handle; that reads one request head, looks up its path,
 * writes the response and closes. The routes, counts, open sockets and worker threads are shared
 * under mutex_. Stopping has a fixed order: end the accept thread first, then shut the sockets
 * down, then join the workers, so that no connection can be added after the lists have been gone
 * through.
 */
#include "tests/net/server/https_test_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace bt_test {
namespace {

// A file that can't be opened yields an empty string, so building an error message from a log
// never fails itself.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 307: return "Temporary Redirect";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// One accepted connection, with or without TLS. Blocking calls throughout.
struct Connection {
    // Neither handle is owned here; Handle frees both. A null ssl selects plain socket calls.
    int fd;
    SSL* ssl;

    // Returns the number of bytes read; callers take zero or less as the end, whether the peer
    // closed or the read failed.
    int Read(char* buf, int size) {
        if (ssl) return SSL_read(ssl, buf, size);
        return static_cast<int>(recv(fd, buf, static_cast<std::size_t>(size), 0));
    }
    // False once the client is gone.
    bool WriteAll(std::string_view bytes) {
        // A call may accept fewer bytes than offered, so the loop advances by what was taken. The
        // 1 MiB cap keeps the length within the int that SSL_write takes; a 3 MiB body needs at
        // least three rounds.
        while (!bytes.empty()) {
            int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
            // The plain path suppresses SIGPIPE for each call. SSL_write has no such flag, so the
            // TLS constructor ignores the signal for the whole process.
            int n = ssl ? SSL_write(ssl, bytes.data(), chunk)
                        : static_cast<int>(send(fd, bytes.data(), static_cast<std::size_t>(chunk),
                                                MSG_NOSIGNAL));
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
};

}  // namespace

// ---------------------------------------------------------------- certificates and folders

TestCertificate TestCertificate::Generate(const std::filesystem::path& dir, const std::string& name,
                                          const std::string& subjectAltName) {
    TestCertificate c;
    c.certFile = dir / (name + ".crt");
    c.keyFile = dir / (name + ".key");
    auto log = dir / (name + ".openssl.log");
    // P-256 keys: made in milliseconds, unlike RSA.
    std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                      " -subj '/CN=" + name + "' -addext 'subjectAltName=" + subjectAltName + "'" +
                      " -keyout '" + c.keyFile.string() + "' -out '" + c.certFile.string() + "' >'" +
                      log.string() + "' 2>&1";
    // On POSIX this is a wait status, not the bare exit code: a command exiting with 1 is reported
    // as 256.
    int rc = std::system(cmd.c_str());
    std::error_code ec;
    // Both files must exist as well, whatever the command returned. The error_code overloads
    // report trouble as "not there" instead of throwing.
    if (rc != 0 || !std::filesystem::exists(c.certFile, ec) || !std::filesystem::exists(c.keyFile, ec))
        c.error = "openssl req failed (" + std::to_string(rc) + "): " + ReadAll(log);
    return c;
}

TempDir::TempDir(const std::string& prefix) {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // On failure the path stays empty, and the destructor then removes nothing.
    if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
    // Selects the overload that does not throw, as an exception leaving a destructor would end the
    // process.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// ---------------------------------------------------------------- responses

HttpResponse HttpResponse::Text(std::string body, std::string contentType) {
    return Bytes(std::move(body), std::move(contentType));
}

HttpResponse HttpResponse::Bytes(std::string body, std::string contentType) {
    HttpResponse r;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

HttpResponse HttpResponse::Status(int status, std::string body) {
    HttpResponse r = Text(std::move(body));
    r.status = status;
    return r;
}

HttpResponse HttpResponse::Redirect(std::string location, int status) {
    HttpResponse r;
    r.status = status;
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

HttpResponse HttpResponse::Silence() {
    // The empty body is never sent; for this kind Handle announces 1000 bytes and then goes quiet.
    HttpResponse r = Text({});
    r.kind = Kind::HeadersThenSilence;
    return r;
}

HttpResponse HttpResponse::Endless() {
    HttpResponse r = Text({}, "application/octet-stream");
    r.kind = Kind::EndlessBody;
    // Without a length, the client can't know where the body ends until the connection closes.
    r.sendContentLength = false;
    return r;
}

HttpResponse HttpResponse::Trickle(std::size_t bytes, std::chrono::milliseconds interval) {
    // Starts from Endless to inherit the missing Content-Length, then changes the kind.
    HttpResponse r = Endless();
    r.kind = Kind::Trickle;
    r.trickleBytes = bytes;
    r.trickleInterval = interval;
    return r;
}

// ---------------------------------------------------------------- server

HttpsTestServer::HttpsTestServer(const TestCertificate& cert) {
    // A client that hangs up mid-write must not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // Stored before the checks so that the destructor frees the context even when loading the
    // certificate fails.
    ctx_ = ctx;
    if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, cert.certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, cert.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        char buf[256] = {};
        ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
        error_ = std::string("TLS setup failed: ") + buf;
        return;
    }
    Listen();
}

// Leaving ctx_ null is what makes Url and Handle use plain HTTP.
HttpsTestServer::HttpsTestServer(PlainHttp) { Listen(); }

void HttpsTestServer::Listen() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then writes the chosen one back into
    // addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 64) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        pipe2(wakePipe_, O_CLOEXEC) != 0) {
        error_ = "could not listen on 127.0.0.1";
        return;
    }
    port_ = ntohs(addr.sin_port);
    // Started last, because the loop uses the listening socket and the wake pipe as soon as it
    // runs.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpsTestServer::~HttpsTestServer() {
    // The threads use the descriptors and the TLS context released below, so they must have ended
    // first.
    Stop();
    if (listenFd_ >= 0) close(listenFd_);
    for (int fd : wakePipe_)
        if (fd >= 0) close(fd);
    if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

std::string HttpsTestServer::Url(std::string_view path) const {
    return (ctx_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + std::string(path);
}

void HttpsTestServer::Serve(const std::string& path, HttpResponse response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

int HttpsTestServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Looking up with find avoids adding an entry for a path nobody has asked for.
    auto it = requestCounts_.find(path);
    return it == requestCounts_.end() ? 0 : it->second;
}

int HttpsTestServer::OpenConnections() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(openFds_.size());
}

void HttpsTestServer::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop().
    if (stopping_.exchange(true)) return;
    if (acceptThread_.joinable()) {
        char b = 1;
        // The byte's value is irrelevant; it only makes the pipe readable, which wakes the poll in
        // AcceptLoop.
        [[maybe_unused]] ssize_t n = write(wakePipe_[1], &b, 1);
        acceptThread_.join();
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        // Wakes every worker blocked in a read or write; each closes its own socket.
        for (int fd : openFds_) shutdown(fd, SHUT_RDWR);
        // The threads are taken out here and joined after the lock is released. Each worker needs
        // the mutex in Untrack before it can end, so joining under the lock would deadlock.
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
}

void HttpsTestServer::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before the listening socket, so a stop wins over a connection waiting to be
        // accepted.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Held across both steps, so a very quick worker can't untrack its socket until its thread
        // has been stored. Finished threads stay in the list until Stop joins them.
        std::lock_guard lock(mutex_);
        openFds_.push_back(fd);
        workers_.emplace_back([this, fd] { Handle(fd); });
    }
}

void HttpsTestServer::Untrack(int fd) {
    std::lock_guard lock(mutex_);
    std::erase(openFds_, fd);
}

void HttpsTestServer::Handle(int fd) {
    SSL* ssl = ctx_ ? SSL_new(static_cast<SSL_CTX*>(ctx_)) : nullptr;
    Connection c{fd, ssl};
    bool clean = false;
    // A failed handshake, for instance with a client that rejects the certificate, skips the
    // request but still reaches the cleanup at the end.
    bool ready = ctx_ ? ssl && SSL_set_fd(ssl, fd) == 1 && SSL_accept(ssl) == 1 : true;
    if (ready) {
        std::string request;
        char buf[4096];
        // The head may arrive in pieces, so reading goes on until the blank line, the size cap or
        // the end of the stream.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 64 * 1024) {
            int n = c.Read(buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // "GET /path HTTP/1.1"
        std::size_t sp1 = request.find(' ');
        std::size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
        if (request.find("\r\n\r\n") != std::string::npos && sp2 != std::string::npos) {
            // For "GET /p.png HTTP/1.1" the spaces are at 3 and 10, so this takes 6 characters
            // from index 4: "/p.png". The method is not looked at.
            std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
            HttpResponse r = HttpResponse::Status(404, "not found\n");
            {
                // The response is copied under the lock and written after it, so a slow client
                // doesn't block Serve or the other connections. Paths without a route are counted
                // too.
                std::lock_guard lock(mutex_);
                ++requestCounts_[path];
                if (auto it = routes_.find(path); it != routes_.end()) r = it->second;
            }
            std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
            for (auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
            if (r.kind == HttpResponse::Kind::HeadersThenSilence)
                head += "Content-Length: 1000\r\n";
            else if (r.sendContentLength)
                head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";

            switch (r.kind) {
                case HttpResponse::Kind::Complete:
                    clean = c.WriteAll(head + r.body);
                    break;
                case HttpResponse::Kind::HeadersThenSilence:
                    // Holds the connection until the client hangs up or the server stops.
                    if (c.WriteAll(head))
                        while (c.Read(buf, sizeof buf) > 0) {
                        }
                    break;
                case HttpResponse::Kind::Trickle: {
                    std::string step(r.trickleBytes, 't');
                    if (c.WriteAll(head))
                        while (!stopping_ && c.WriteAll(step)) std::this_thread::sleep_for(r.trickleInterval);
                    break;
                }
                case HttpResponse::Kind::EndlessBody: {
                    std::string chunk(16 * 1024, 'x');
                    if (c.WriteAll(head))
                        while (!stopping_ && c.WriteAll(chunk)) {
                        }
                    break;
                }
            }
        }
    }
    if (ssl) {
        // Sends the TLS close notice only after a complete response; the other kinds end without
        // one, so a cut-off body isn't presented as properly finished.
        if (clean) SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    // Must come before close: once closed, the number can be reused for a new connection, and the
    // late removal would drop that one from the list.
    Untrack(fd);
    close(fd);
}

}  // namespace bt_test
