#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Which certificates HTTPS requests trust. Verification of the peer and of the
// host name is always on; these settings only add trust, never remove it.
// Read when a request is sent, so changes apply to requests sent afterwards.
namespace NetSettings {

// A PEM file of CA certificates trusted in addition to the system store (the
// app's --ca-file flag). An empty path clears it. Returns false, logs a warning
// and keeps the previous setting when the file cannot be read or holds no PEM
// certificate.
bool SetExtraCaFile(const std::filesystem::path& path);
const std::string& ExtraCaFile();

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
