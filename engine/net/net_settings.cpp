#include "engine/net/net_settings.hpp"

#include <fstream>
#include <system_error>

#include <curl/curl.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine::NetSettings {
namespace {

// The world's: what its requests trust and how long they may take.
struct State {
    std::string extraCaFile;
    std::string systemCaDirectory;
    double requestTimeout = kDefaultRequestTimeout;
    LowSpeedLimit lowSpeed;
};

constexpr double kMaxRequestTimeout = 24 * 60 * 60;

State& S() { return CurrentState<State>(); }

// Big enough for any CA bundle's first certificate to start within it.
constexpr std::size_t kCaFileProbeBytes = 1 << 20;

// curl opens the files when it connects, long after the flag was read, so the
// working directory must not matter by then.
std::string Absolute(const std::filesystem::path& p) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(p, ec);
    return ec ? p.string() : abs.lexically_normal().string();
}

}  // namespace

bool SetRequestTimeout(double seconds) {
    // Written so that NaN fails too.
    if (!(seconds > 0 && seconds <= kMaxRequestTimeout)) {
        Log::Warning("net: request time limit must be above 0 and at most " + std::to_string(kMaxRequestTimeout) +
                     " s, not " + std::to_string(seconds) + "; not used");
        return false;
    }
    S().requestTimeout = seconds;
    return true;
}

double RequestTimeout() { return S().requestTimeout; }

bool SetLowSpeedLimit(LowSpeedLimit limit) {
    if (limit.bytesPerSecond < 1 || limit.seconds < 1 || limit.seconds > static_cast<long>(kMaxRequestTimeout)) {
        Log::Warning("net: low-speed limit needs at least 1 byte/s over 1 to " +
                     std::to_string(static_cast<long>(kMaxRequestTimeout)) + " s; not used");
        return false;
    }
    S().lowSpeed = limit;
    return true;
}

LowSpeedLimit GetLowSpeedLimit() { return S().lowSpeed; }

std::string NotACaFile(const std::filesystem::path& path) {
    std::error_code ec;
    std::ifstream probe(path, std::ios::binary);
    if (!probe || !std::filesystem::is_regular_file(path, ec)) return "cannot be read";
    // libcurl fails every transfer on a CA file without certificates, which
    // would take the system roots down with it; refuse such a file here.
    std::string head(kCaFileProbeBytes, '\0');
    probe.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(probe.gcount()));
    if (head.find("-----BEGIN CERTIFICATE-----") == std::string::npos) return "holds no PEM certificate";
    return {};
}

bool SetExtraCaFile(const std::filesystem::path& path) {
    if (path.empty()) {
        S().extraCaFile.clear();
        return true;
    }
    if (std::string why = NotACaFile(path); !why.empty()) {
        Log::Warning("net: extra CA file '" + path.string() + "' " + why + "; not used");
        return false;
    }
    S().extraCaFile = Absolute(path);
    return true;
}

const std::string& ExtraCaFile() { return S().extraCaFile; }

bool SetSystemCaDirectory(const std::filesystem::path& dir) {
    if (dir.empty()) {
        S().systemCaDirectory.clear();
        return true;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::Warning("net: system CA directory '" + dir.string() + "' is not a directory; not used");
        return false;
    }
    S().systemCaDirectory = Absolute(dir);
    return true;
}

std::string SystemCaDirectory() {
    if (!S().systemCaDirectory.empty()) return S().systemCaDirectory;
    // libcurl reports its built-in default only through a handle; it never
    // changes. Stays process-wide: found once, the same for every world.
    static const std::string builtIn = [] {
        std::string found;
        if (CURL* probe = curl_easy_init()) {
            char* dir = nullptr;
            if (curl_easy_getinfo(probe, CURLINFO_CAPATH, &dir) == CURLE_OK && dir) found = dir;
            curl_easy_cleanup(probe);
        }
        return found;
    }();
    return builtIn;
}

}  // namespace engine::NetSettings
