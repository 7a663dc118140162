#include "engine/store/store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.hpp"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Store;
using engine::Log::Lines;

using Value = std::variant<int, std::string>;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Garbage(unsigned seed, std::size_t size = 8192) {
    std::string s(size, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

bool Logged(LogLevel level, const std::string& part) {
    return std::any_of(Lines().begin(), Lines().end(), [&](const engine::LogLine& l) {
        return l.level == level && l.text.find(part) != std::string::npos;
    });
}

void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}

class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "bt-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ / "nested" / "prefs.sqlite";
        engine::Log::ClearSink();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Main files moved aside, oldest name first; sidecars are checked by name where it matters.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(path_.parent_path(), ec)) {
            std::string name = e.path().filename().string();
            if (name.rfind("prefs.sqlite.corrupt-", 0) != 0) continue;
            if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal"))
                continue;
            out.push_back(e.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    fs::path path_;
};

void Expect(const Store& store, const std::map<std::string, Value>& expected) {
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE("key [" + key + "]");
        EXPECT_TRUE(store.HasKey(key));
        if (const int* i = std::get_if<int>(&value)) {
            EXPECT_EQ(store.GetInt(key, -77), *i);
            EXPECT_EQ(store.GetString(key, "none"), "none");  // an int is not a text
        } else {
            EXPECT_EQ(store.GetString(key, "none"), std::get<std::string>(value));
            EXPECT_EQ(store.GetInt(key, -77), -77);  // a text, even "12", is not an int
        }
    }
    EXPECT_FALSE(store.HasKey("never set"));
    EXPECT_EQ(store.GetInt("never set", 5), 5);
    EXPECT_EQ(store.GetString("never set", "d"), "d");
}

TEST_F(StoreFileTest, ValuesSurviveCloseAndReopen) {
    const std::vector<std::pair<std::string, Value>> writes = {
        {"Car", 1},
        {"Sound", std::string("On")},
        {"Min", std::numeric_limits<int>::min()},
        {"Max", std::numeric_limits<int>::max()},
        {"Empty", std::string()},
        {"Digits", std::string("12")},
        {"Unicode", std::string("Brücke \xE2\x9C\x93")},
        {"Lines", std::string("a\nb\"c'd")},
        {"Text then int", std::string("old")},
        {"Text then int", 3},
        {"Int then text", 4},
        {"Int then text", std::string("new")},
        {"Overwritten", 1},
        {"Overwritten", 2},
        // Keys and values are data, never SQL.
        {"'; DROP TABLE prefs; --", std::string("'); DELETE FROM prefs; --")},
        {"\"quoted\" key", 6},
        {"a = b", 7},
        {"", 8},
        {std::string("nul\0inside", 10), std::string("x\0y", 3)},
        {std::string("nul"), 9},  // a prefix of the key above, must stay distinct
    };
    std::map<std::string, Value> expected;
    for (const auto& [k, v] : writes) expected[k] = v;

    {
        auto store = Store::Open(path_);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->path(), path_);
        for (const auto& [k, v] : writes) {
            if (const int* i = std::get_if<int>(&v))
                store->SetInt(k, *i);
            else
                store->SetString(k, std::get<std::string>(v));
        }
        Expect(*store, expected);
    }
    auto reopened = Store::Open(path_);
    Expect(*reopened, expected);
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_FALSE(Logged(LogLevel::Warning, "")) << "a healthy file must open quietly";
    EXPECT_FALSE(Logged(LogLevel::Error, ""));
}

TEST(StoreTest, DumpListsEveryKeySortedWithTextsQuoted) {
    auto store = Store::InMemory();
    EXPECT_TRUE(store->path().empty());
    EXPECT_EQ(store->Dump(), "");
    store->SetString("Sound", "On");
    store->SetInt("Car", 1);
    store->SetInt("Brake", -3);
    store->SetString("Name", "say \"hi\"\n");
    store->SetString("Car", "Jeep");  // replaced, listed once
    EXPECT_EQ(store->Dump(),
              "Brake = -3\n"
              "Car = \"Jeep\"\n"
              "Name = \"say \\\"hi\\\"\\n\"\n"
              "Sound = \"On\"\n");
}

// A child writes in a tight loop and reports each write after it returns; the parent kills it
// at an arbitrary point. Every reported write must be on disk. Several rounds on one file also
// cover reopening after a kill and writing on.
TEST_F(StoreFileTest, KilledWriterLosesNoReturnedWrite) {
    constexpr int kRounds = 3;
    constexpr std::size_t kReportsBeforeKill = 150;
    std::vector<std::int32_t> reported;

    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = Store::Open(path_);
            for (std::int32_t i = round * 1000000;; ++i) {
                std::string key = "k" + std::to_string(i);
                if (i % 2)
                    store->SetString(key, "v" + std::to_string(i));
                else
                    store->SetInt(key, i);
                store->SetInt("last", i);
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
            }
        }
        close(fds[1]);
        std::size_t roundStart = reported.size();
        bool killed = false;
        std::int32_t v;
        while (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
            reported.push_back(v);
            if (!killed && reported.size() - roundStart >= kReportsBeforeKill) {
                kill(pid, SIGKILL);
                killed = true;  // keep reading: writes reported before the kill landed count too
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(killed) << "writer stopped early, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        auto store = Store::Open(path_);
        EXPECT_FALSE(Logged(LogLevel::Warning, "moved"))
            << "a killed writer must not leave a damaged file";
        for (std::int32_t i : reported) {
            std::string key = "k" + std::to_string(i);
            if (i % 2)
                ASSERT_EQ(store->GetString(key), "v" + std::to_string(i)) << key;
            else
                ASSERT_EQ(store->GetInt(key, -1), i) << key;
        }
        // The last reported write, or the one after it that committed before the report went out.
        std::int32_t last = store->GetInt("last", -1);
        EXPECT_TRUE(last == reported.back() || last == reported.back() + 1) << last;
    }
}

// Each builder leaves a file at the store path that must not be trusted.
struct DamageCase {
    const char* name;
    void (*make)(const fs::path& path);
};

void MakeGarbage(const fs::path& path) { WriteBytes(path, Garbage(7)); }

void MakeForeignTable(const fs::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db, "CREATE TABLE prefs(name TEXT, setting REAL); INSERT INTO prefs VALUES('Car', 1.5)");
    sqlite3_close(db);
}

void MakeDamagedPage(const fs::path& path) {
    {
        auto store = Store::Open(path);
        for (int i = 0; i < 400; ++i)
            store->SetString("key" + std::to_string(i), std::string(200, 'x'));
    }
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    bytes.replace(4096, 4096, Garbage(11, 4096));  // the table's root page
    WriteBytes(path, bytes);
}

// A damaged main file with a write-ahead log beside it: the log belongs to that file and goes
// aside with it, never to be replayed into (or deleted by) the fresh store.
void MakeDamagedWithLeftoverLog(const fs::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL "
         "CHECK (typeof(value) IN ('integer', 'text'))) STRICT, WITHOUT ROWID;"
         "INSERT INTO prefs VALUES('Ghost', 1);"
         "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
         // Touches only the table page, so the header page the garbage hits is not in the log.
         "UPDATE prefs SET value = 2");
    std::string log = ReadBytes(path.string() + "-wal");
    sqlite3_close(db);
    ASSERT_FALSE(log.empty());
    WriteBytes(path, Garbage(13));
    WriteBytes(path.string() + "-wal", log);
}

TEST_F(StoreFileTest, UntrustedFileIsMovedAsideIntactAndReplaced) {
    const DamageCase cases[] = {
        {"garbage bytes", MakeGarbage},
        {"table of another shape", MakeForeignTable},
        {"damaged page", MakeDamagedPage},
        {"damaged file with a leftover log", MakeDamagedWithLeftoverLog},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path_.parent_path());
        fs::create_directories(path_.parent_path());
        engine::Log::ClearSink();
        c.make(path_);
        if (HasFatalFailure()) return;
        const std::string original = ReadBytes(path_);
        const std::string originalLog = ReadBytes(path_.string() + "-wal");

        auto store = Store::Open(path_);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->path(), path_);

        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << "moved file changed";
        if (!originalLog.empty()) {
            EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalLog) << "its log changed";
        }
        EXPECT_FALSE(store->HasKey("Ghost"));
        EXPECT_TRUE(Logged(LogLevel::Warning, aside[0].string()));

        EXPECT_EQ(store->Dump(), "");
        store->SetInt("Car", 2);
        store.reset();
        auto reopened = Store::Open(path_);
        EXPECT_EQ(reopened->Dump(), "Car = 2\n");
        EXPECT_EQ(AsideFiles().size(), 1u) << "the fresh file must be a healthy store";
    }
}

// Damage found again and again, likely within the same second, keeps every earlier copy.
TEST_F(StoreFileTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    fs::create_directories(path_.parent_path());
    std::multiset<std::string> written;
    for (unsigned round = 0; round < 3; ++round) {
        written.insert(Garbage(100 + round));
        WriteBytes(path_, Garbage(100 + round));
        auto store = Store::Open(path_);
        EXPECT_EQ(store->Dump(), "");
    }
    std::multiset<std::string> kept;
    for (const auto& p : AsideFiles()) kept.insert(ReadBytes(p));
    EXPECT_EQ(kept, written);
}

TEST_F(StoreFileTest, UnusableFolderFallsBackToMemoryUnderTheSamePath) {
    // A file where the folder should be: nothing can be created there, even by root.
    fs::create_directories(dir_);
    WriteBytes(dir_ / "nested", "not a folder");
    auto store = Store::Open(path_);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->path(), path_);
    EXPECT_TRUE(Logged(LogLevel::Error, path_.string()));
    store->SetInt("Car", 3);
    store->SetString("Sound", "Off");
    EXPECT_EQ(store->Dump(), "Car = 3\nSound = \"Off\"\n");
    EXPECT_EQ(ReadBytes(dir_ / "nested"), "not a folder");
}

// Another connection holding the write lock makes our writes fail: the value must still be seen
// for the rest of the run, the failure logged, and setting it again once the lock is gone must
// reach the disk rather than be skipped as unchanged.
TEST_F(StoreFileTest, FailedWriteIsKeptInMemoryAndRetried) {
    auto store = Store::Open(path_);
    store->SetInt("Car", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    Exec(other, "BEGIN IMMEDIATE");
    engine::Log::ClearSink();
    store->SetInt("Car", 2);
    EXPECT_TRUE(Logged(LogLevel::Error, "Car"));
    EXPECT_EQ(store->GetInt("Car"), 2);
    Exec(other, "ROLLBACK");
    sqlite3_close(other);

    store->SetInt("Car", 2);
    store.reset();
    EXPECT_EQ(Store::Open(path_)->GetInt("Car"), 2);
}

TEST(PrefsTest, ForwardsToTheStoreInUse) {
    auto mine = Store::InMemory();
    engine::Prefs::Use(mine.get());
    EXPECT_EQ(&engine::Prefs::Current(), mine.get());
    engine::Prefs::SetInt("Car", 4);
    engine::Prefs::SetString("Sound", "On");
    EXPECT_EQ(mine->Dump(), "Car = 4\nSound = \"On\"\n");
    EXPECT_TRUE(engine::Prefs::HasKey("Car"));
    EXPECT_EQ(engine::Prefs::GetInt("Sound", 9), 9);
    EXPECT_EQ(engine::Prefs::GetString("Sound"), "On");

    // Letting go of it must not leave the facade pointing at it or at its values.
    engine::Prefs::Use(nullptr);
    EXPECT_NE(&engine::Prefs::Current(), mine.get());
    EXPECT_FALSE(engine::Prefs::HasKey("Car"));
    engine::Prefs::SetInt("Car", 5);
    EXPECT_EQ(mine->GetInt("Car"), 4);
}

}  // namespace
