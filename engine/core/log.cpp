#include "engine/core/log.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine::Log {
namespace {

// Stays process-wide: one log file and one sink for the process, which every
// world writes to (and a line may be written before any world exists).
struct State {
    std::vector<LogLine> lines;
    std::ofstream file;
    std::filesystem::path path;
    std::uintmax_t size = 0;  // what the file holds, as this process counts it
    bool capped = false;      // a regular file; a character device (/dev/null) takes anything
    bool echo = true;
};

State& S() {
    static State s;
    return s;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

// The sink keeps the newest lines only, so a long session does not grow without bound.
constexpr std::size_t kSinkLimit = 100000;

std::filesystem::path OldFile(const std::filesystem::path& path) {
    std::filesystem::path old = path;
    old += ".1";
    return old;
}

// The file moves aside as NAME.1 and a fresh one starts. Where it cannot be
// moved (a folder the player may not write to, say) it starts afresh in place:
// a log that stops growing beats one that fills the disk.
void Rotate(State& s) {
    s.file.close();
    std::error_code ec;
    std::filesystem::rename(s.path, OldFile(s.path), ec);
    s.file.open(s.path, ec ? std::ios::trunc : std::ios::app);
    s.size = 0;
}

}  // namespace

void Write(LogLevel level, std::string_view text) {
    State& s = S();
    if (s.echo) std::cerr << Prefix(level) << text << '\n';
    if (s.file.is_open()) {
        std::uintmax_t bytes = std::string_view(Prefix(level)).size() + text.size() + 1;
        if (s.capped && s.size > 0 && s.size + bytes > kFileCap) Rotate(s);
        s.file << Prefix(level) << text << '\n';
        s.file.flush();
        s.size += bytes;
    }
    if (s.lines.size() >= kSinkLimit) s.lines.erase(s.lines.begin(), s.lines.begin() + kSinkLimit / 2);
    s.lines.push_back({level, std::string(text)});
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

bool OpenFile(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    State& s = S();
    CloseFile();
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // Only a file or a character device (/dev/null, a terminal) is appended to:
    // a FIFO would hold up the start until something reads it.
    fs::file_status st = fs::status(path, ec);
    if (fs::exists(st) && !fs::is_regular_file(st) && !fs::is_character_file(st)) {
        Warning("log file " + path.string() + " is neither a file nor a character device; logging to the console only");
        return false;
    }
    s.path = path;
    s.capped = !fs::is_character_file(st);
    s.size = 0;
    if (fs::is_regular_file(st)) {
        std::uintmax_t size = fs::file_size(path, ec);
        if (!ec) s.size = size;
    }
    if (s.capped && s.size >= kFileCap)
        Rotate(s);
    else
        s.file.open(path, std::ios::app);
    if (!s.file.is_open()) {
        Warning("cannot open log file " + path.string());
        return false;
    }
    return true;
}

void CloseFile() {
    State& s = S();
    if (s.file.is_open()) s.file.close();
}

void SetEchoToStderr(bool on) { S().echo = on; }

const std::vector<LogLine>& Lines() { return S().lines; }

std::size_t Count(std::string_view exactText) {
    std::size_t n = 0;
    for (const auto& l : S().lines)
        if (l.text == exactText) ++n;
    return n;
}

void ClearSink() { S().lines.clear(); }

}  // namespace engine::Log
