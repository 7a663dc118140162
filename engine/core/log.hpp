#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log: every line goes to stderr, to the log file when one is open,
// and to an in-memory sink that tests and the scenario runner read.
namespace Log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// The most a log file holds. A line that would take it past this moves the
// file aside as NAME.1 (in place of the one there) and starts a fresh one, so
// the log and its one old file together stay within twice this.
inline constexpr std::uintmax_t kFileCap = 1024 * 1024;

// Opens (appending) the log file; creates its folder. A file already at the
// cap is moved aside first. Returns false and logs a warning when it cannot.
bool OpenFile(const std::filesystem::path& path);
void CloseFile();
void SetEchoToStderr(bool on);

const std::vector<LogLine>& Lines();
std::size_t Count(std::string_view exactText);
void ClearSink();

}  // namespace Log

}  // namespace engine
