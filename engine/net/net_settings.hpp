#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Which certificates HTTPS requests trust (verification of the peer and of the
// host name is always on; these settings only add trust, never remove it), and
// how long a request may take. Read when a request is sent, so changes apply
// to requests sent afterwards. Each world has its own, from the defaults.
namespace NetSettings {

// How long a request may take in all, connecting included, before it ends as
// a ConnectionError. Returns false, logs a warning and keeps the previous
// setting for anything but a number of seconds above 0 and at most one day.
inline constexpr double kDefaultRequestTimeout = 30.0;
bool SetRequestTimeout(double seconds);
double RequestTimeout();

// A transfer that moves fewer than bytesPerSecond on average over `seconds`
// seconds in a row ends as a ConnectionError: a server that trickles its
// answer would otherwise hold the request until the time limit. Both at
// least 1 (whole seconds: libcurl's granularity); otherwise refused like the
// time limit.
struct LowSpeedLimit {
    long bytesPerSecond = 100;
    long seconds = 10;
};
bool SetLowSpeedLimit(LowSpeedLimit limit);
LowSpeedLimit GetLowSpeedLimit();

// A PEM file of CA certificates trusted in addition to the system store (the
// app's --ca-file flag). An empty path clears it. Returns false, logs a warning
// and keeps the previous setting when the file cannot be read or holds no PEM
// certificate.
bool SetExtraCaFile(const std::filesystem::path& path);
const std::string& ExtraCaFile();
// Why `path` cannot be the extra CA file ("cannot be read", "holds no PEM
// certificate"); empty when it can. For a check before any world exists.
std::string NotACaFile(const std::filesystem::path& path);

// The directory of hashed system root certificates (OpenSSL's c_rehash
// layout). Empty: libcurl's built-in one (/etc/ssl/certs on Debian). Android
// keeps its roots in /system/etc/security/cacerts. Returns false, logs a
// warning and keeps the previous setting when it is not a directory.
bool SetSystemCaDirectory(const std::filesystem::path& dir);
// The directory in effect: the one set, else libcurl's built-in one; empty
// when neither exists.
std::string SystemCaDirectory();

}  // namespace NetSettings

}  // namespace engine
