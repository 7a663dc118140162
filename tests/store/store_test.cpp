#include "engine/store/store.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>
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
        // Cases that made folders read-only give them back first, or nothing inside could go.
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(dir_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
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

    // Every name in the store's folder but the store itself and the sidecars SQLite keeps.
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        const std::string base = path_.filename().string();
        for (const auto& e : fs::directory_iterator(path_.parent_path(), ec)) {
            std::string name = e.path().filename().string();
            if (name == base || name == base + "-wal" || name == base + "-shm") continue;
            out.push_back(name);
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

// Another connection holding the write lock past the busy wait makes a write fail: the value
// must still be seen for the rest of the run and the failure logged, and it must reach the disk
// with the next change of any key, or when the store closes.
TEST_F(StoreFileTest, FailedWriteIsKeptInMemoryAndSavedLater) {
    auto store = Store::Open(path_);
    store->SetInt("Car", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    auto blocked = [&](auto&& write) {
        Exec(other, "BEGIN IMMEDIATE");
        engine::Log::ClearSink();
        write();
        Exec(other, "ROLLBACK");
    };

    blocked([&] { store->SetInt("Car", 2); });
    EXPECT_TRUE(Logged(LogLevel::Error, "Car"));
    EXPECT_EQ(store->GetInt("Car"), 2);
    store->SetString("Sound", "On");  // another key: the pending change goes with it
    EXPECT_EQ(Store::Open(path_)->Dump(), "Car = 2\nSound = \"On\"\n");

    blocked([&] { store->SetInt("Car", 3); });
    EXPECT_TRUE(Logged(LogLevel::Error, "Car"));
    store.reset();  // closing saves what is still pending
    sqlite3_close(other);
    EXPECT_EQ(Store::Open(path_)->Dump(), "Car = 3\nSound = \"On\"\n");
}

// The empty key is no key, in memory and on disk; one left in a file by an older build is
// ignored without the file counting as damaged.
TEST_F(StoreFileTest, EmptyKeyIsRefused) {
    auto file = Store::Open(path_);
    auto memory = Store::InMemory();
    for (Store* store : {file.get(), memory.get()}) {
        SCOPED_TRACE(store->path().empty() ? "in memory" : "on file");
        engine::Log::ClearSink();
        engine::Prefs::Use(store);
        store->SetInt("", 1);
        store->SetString("", "x");
        engine::Prefs::SetInt("", 2);
        EXPECT_TRUE(Logged(LogLevel::Error, "empty key"));
        EXPECT_FALSE(store->HasKey(""));
        EXPECT_FALSE(engine::Prefs::HasKey(""));
        EXPECT_EQ(store->GetInt("", 7), 7);
        EXPECT_EQ(store->GetString("", "d"), "d");
        EXPECT_EQ(store->Dump(), "");
        engine::Prefs::Use(nullptr);
    }
    file.reset();
    EXPECT_EQ(Store::Open(path_)->Dump(), "");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    Exec(db, "INSERT INTO prefs VALUES('', 5), ('Car', 1)");
    sqlite3_close(db);
    auto old = Store::Open(path_);
    EXPECT_EQ(old->Dump(), "Car = 1\n");
    EXPECT_FALSE(old->HasKey(""));
    EXPECT_TRUE(AsideFiles().empty());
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

// ---- Other processes on the same file -------------------------------------------------------

struct WriterResult {
    int status = -1;  // the wait status
    std::string out, err;
    bool Exited() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    std::string Why() const {
        std::ostringstream s;
        if (WIFSIGNALED(status))
            s << "killed by signal " << WTERMSIG(status);
        else
            s << "exit status " << WEXITSTATUS(status);
        return s.str() + "; stderr:\n" + err;
    }
};

// One run of the store_writer program (see writer/store_writer.cpp). Its output goes to files in
// the test's folder; an alarm ends it should it ever block.
class Writer {
public:
    Writer(const fs::path& outDir, const std::vector<std::string>& args, bool gated) {
        static int serial = 0;
        const std::string stem = (outDir / ("writer-" + std::to_string(serial++))).string();
        out_ = stem + ".out";
        err_ = stem + ".err";
        int gate[2] = {-1, -1};
        if (gated && pipe(gate) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            int in = gated ? gate[0] : open("/dev/null", O_RDONLY);
            int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
                dup2(err, 2) < 0)
                _exit(120);
            if (gated) close(gate[1]);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(BT_STORE_WRITER));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            alarm(90);
            execv(BT_STORE_WRITER, argv.data());
            _exit(121);
        }
        if (gated) {
            close(gate[0]);
            gate_ = gate[1];
        }
    }
    ~Writer() {
        if (gate_ >= 0) close(gate_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool started() const { return pid_ > 0; }
    // Lets the writer past its next "wait".
    void Release() {
        char go = 1;
        if (gate_ >= 0) (void)!write(gate_, &go, 1);
    }
    // Waits until the writer has printed n lines.
    bool Printed(std::size_t n) const {
        for (int tries = 0; tries < 6000; ++tries) {
            std::string out = ReadBytes(out_);
            if (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) >= n) return true;
            usleep(10000);
        }
        return false;
    }
    WriterResult Wait() {
        if (gate_ >= 0) close(gate_);
        gate_ = -1;
        WriterResult r;
        if (pid_ <= 0) return r;
        waitpid(pid_, &r.status, 0);
        waited_ = true;
        r.out = ReadBytes(out_);
        r.err = ReadBytes(err_);
        return r;
    }

private:
    pid_t pid_ = -1;
    int gate_ = -1;
    bool waited_ = false;
    std::string out_, err_;
};

WriterResult RunWriter(const fs::path& outDir, const std::vector<std::string>& args) {
    Writer w(outDir, args, false);
    return w.Wait();
}

std::vector<std::string> LinesOf(const std::string& text, const std::string& containing) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(containing) != std::string::npos) out.push_back(line);
    return out;
}

struct stat Lstat(const fs::path& p) {
    struct stat st {};
    lstat(p.c_str(), &st);
    return st;
}

// Each builder puts something at the store path that is no file: it must stay as it is, the run
// must go on in memory, and a FIFO must not stall it (the writer's alarm would end it).
struct NotAFileCase {
    const char* name;
    void (*make)(const fs::path& path);
    const char* why;
};

void MakeFolder(const fs::path& path) {
    fs::create_directories(path);
    WriteBytes(path / "letter.txt", "dear diary");
}

void MakeFifo(const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }

void MakeSocket(const fs::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof addr.sun_path);
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    close(fd);  // the name stays behind, a socket nobody listens on
}

void MakeLinkToFolder(const fs::path& path) {
    MakeFolder(path.parent_path() / "Documents");
    fs::create_directory_symlink("Documents", path);
}

TEST_F(StoreFileTest, PathThatIsNoFileIsLeftAloneAndTheRunKeepsItsValuesInMemory) {
    const NotAFileCase cases[] = {
        {"folder", MakeFolder, "is a folder"},
        {"FIFO", MakeFifo, "is a FIFO"},
        {"socket", MakeSocket, "is a socket"},
        {"link to a folder", MakeLinkToFolder, "is a folder"},
    };
    // One case at a time: a failed assertion ends its case, not the table.
    auto check = [&](const NotAFileCase& c) {
        fs::remove_all(path_.parent_path());
        fs::create_directories(path_.parent_path());
        const bool failedBefore = HasFatalFailure();
        c.make(path_);
        if (HasFatalFailure() && !failedBefore) return;
        const struct stat before = Lstat(path_);
        EXPECT_NE(Store::NotAStoreFile(path_).find(c.why), std::string::npos)
            << Store::NotAStoreFile(path_);

        WriterResult r = RunWriter(dir_, {path_.string(), "int", "Car", "3", "dump"});
        ASSERT_TRUE(r.Exited()) << r.Why();
        EXPECT_EQ(r.out, "Car = 3\n--\n");
        auto errors = LinesOf(r.err, "[error] store: " + path_.string());
        ASSERT_EQ(errors.size(), 1u) << r.err;
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
        EXPECT_EQ(LinesOf(r.err, "moved").size(), 0u) << r.err;

        const struct stat after = Lstat(path_);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (fs::is_directory(path_)) {
            EXPECT_EQ(ReadBytes(path_ / "letter.txt"), "dear diary");
        }
        std::vector<std::string> expected = {"prefs.sqlite"};
        if (std::string(c.name) == "link to a folder") expected.insert(expected.begin(), "Documents");
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_.parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, expected) << "nothing moved, nothing made beside it";
    };
    for (const NotAFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }

    // What can hold a store: a regular file, or a name not taken yet.
    fs::remove_all(path_.parent_path());
    EXPECT_EQ(Store::NotAStoreFile(path_), "");
    fs::create_directories(path_.parent_path());
    WriteBytes(path_, "");
    EXPECT_EQ(Store::NotAStoreFile(path_), "");
}

// A healthy save the player may read but not write: it loads, new values live in memory for the
// run (and only there), the log says so once, and the file is neither moved nor changed. As root
// permission bits stop nothing, so the writer then runs as the unprivileged user 65534.
struct ReadOnlyCase {
    const char* name;
    fs::perms file;
    fs::perms folder;
    bool writerOwnsIt;  // false: the file and its folder belong to another user
    bool liveLog;       // that user's game has it open, with values only in its log
};

TEST_F(StoreFileTest, SaveThatCannotBeWrittenIsLoadedAndLeftAlone) {
    using fs::perms;
    const perms r = perms::owner_read | perms::group_read | perms::others_read;
    const perms rx = r | perms::owner_exec | perms::group_exec | perms::others_exec;
    const ReadOnlyCase cases[] = {
        {"read-only file", perms::owner_read, rx | perms::owner_write, true, false},
        {"read-only folder", perms::owner_read | perms::owner_write, rx, true, false},
        {"read-only file in a read-only folder", perms::owner_read, rx, true, false},
        {"another user's file", r | perms::owner_write, rx | perms::owner_write, false, false},
        {"another user's file while their game writes it", r | perms::owner_write,
         rx | perms::owner_write, false, true},
    };
    const bool root = geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    // The unprivileged writer must be able to reach the store's folder.
    fs::permissions(dir_, rx | perms::owner_write);
    const fs::path folder = path_.parent_path();
    int ran = 0;

    auto check = [&](const ReadOnlyCase& c) {
        std::error_code ec;
        fs::permissions(folder, perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::permissions(folder, rx | perms::owner_write);
        {
            auto seed = Store::Open(path_);
            seed->SetInt("Car", 4);
            seed->SetString("Sound", "On");
        }
        std::string seeded = "Car = 4\nSound = \"On\"\n";
        sqlite3* live = nullptr;
        if (c.liveLog) {
            ASSERT_EQ(sqlite3_open(path_.c_str(), &live), SQLITE_OK);
            Exec(live, "PRAGMA wal_autocheckpoint = 0; INSERT INTO prefs VALUES('Live', 7)");
            seeded = "Car = 4\nLive = 7\nSound = \"On\"\n";
        }
        if (root && c.writerOwnsIt) {
            ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(chown(path_.c_str(), kNobody, kNobody), 0);
        }
        fs::permissions(path_, c.file);
        fs::permissions(folder, c.folder);
        const std::string bytes = ReadBytes(path_);

        std::vector<std::string> args = {path_.string(), "dump", "int",  "Car", "9",
                                         "text",         "New",  "now", "dump"};
        if (root) args.insert(args.begin(), {"--user", std::to_string(kNobody)});
        WriterResult w = RunWriter(dir_, args);
        EXPECT_TRUE(ReadBytes(path_) == bytes) << "the file changed";
        if (live) sqlite3_close(live);
        ASSERT_TRUE(w.Exited()) << w.Why();

        EXPECT_EQ(w.out, seeded + "--\n" + "Car = 9\n" + (c.liveLog ? "Live = 7\n" : "") +
                             "New = \"now\"\nSound = \"On\"\n--\n");
        auto said = LinesOf(w.err, "store:");
        ASSERT_EQ(said.size(), 1u) << w.err;
        EXPECT_NE(said[0].find(path_.string()), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("in memory"), std::string::npos) << said[0];

        fs::permissions(folder, perms::owner_all, fs::perm_options::add);
        fs::permissions(path_, perms::owner_read | perms::owner_write);
        EXPECT_TRUE(StrayFiles().empty()) << StrayFiles().front();
        EXPECT_EQ(Store::Open(path_)->Dump(), seeded) << "values of the run reached the file";
    };
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.writerOwnsIt && !root) continue;  // another owner takes a second user id
        ++ran;
        check(c);
    }
    if (ran < static_cast<int>(std::size(cases)))
        std::printf("note: %d case(s) need root to set up another owner and were not run\n",
                    static_cast<int>(std::size(cases)) - ran);
}

// Another copy of the game saves to the file this one has open: every kind of read sees the new
// value at once, a value computed from one is based on it, and a write of what this copy last
// saw is not skipped as if it were still on disk.
TEST_F(StoreFileTest, ChangesAnotherProcessSavedAreSeenAndNotWrittenOver) {
    auto store = Store::Open(path_);
    store->SetInt("LevelCompleted", 2);
    store->SetInt("Car", 1);
    store->SetString("Sound", "On");
    auto other = [&](std::vector<std::string> steps) {
        steps.insert(steps.begin(), path_.string());
        WriterResult w = RunWriter(dir_, steps);
        ASSERT_TRUE(w.Exited()) << w.Why();
    };

    struct ReadCase {
        const char* name;
        std::vector<std::string> change;  // the other process's steps
        std::function<void()> check;      // the first read after them
    };
    const ReadCase reads[] = {
        {"HasKey", {"int", "Seen", "1"}, [&] { EXPECT_TRUE(store->HasKey("Seen")); }},
        {"GetInt", {"int", "LevelCompleted", "4"}, [&] { EXPECT_EQ(store->GetInt("LevelCompleted"), 4); }},
        {"GetString", {"text", "Sound", "Off"}, [&] { EXPECT_EQ(store->GetString("Sound"), "Off"); }},
        {"Dump", {"int", "Car", "3"},
         [&] { EXPECT_EQ(store->Dump(), "Car = 3\nLevelCompleted = 4\nSeen = 1\nSound = \"Off\"\n"); }},
    };
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.name);
        other(c.change);
        if (HasFatalFailure()) return;
        c.check();
    }

    // Read, then write what follows from it: the file's value is the one built on.
    other({"int", "LevelCompleted", "6"});
    store->SetInt("LevelCompleted", store->GetInt("LevelCompleted") + 1);
    // This copy last saw Car 3 and saves 1; the other saves 3 meanwhile; this copy saves 3 again.
    store->SetInt("Car", 1);
    other({"int", "Car", "3"});
    store->SetInt("Car", 1);
    EXPECT_EQ(Store::Open(path_)->Dump(),
              "Car = 1\nLevelCompleted = 7\nSeen = 1\nSound = \"Off\"\n");
    EXPECT_FALSE(Logged(LogLevel::Error, ""));
}

// A change this copy could not save yet (the file was locked) stays this copy's value when what
// others saved meanwhile is read in, and reaches the file with the next write.
TEST_F(StoreFileTest, UnsavedChangeStaysOnTopOfWhatOthersSaved) {
    auto store = Store::Open(path_);
    store->SetInt("Car", 1);
    store->SetString("Sound", "On");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    Exec(other, "BEGIN IMMEDIATE");
    store->SetInt("Car", 2);  // waits out the lock, then keeps the change in memory
    Exec(other, "UPDATE prefs SET value = 9 WHERE key = 'Car'; "
                "UPDATE prefs SET value = 'Off' WHERE key = 'Sound'; COMMIT");
    sqlite3_close(other);

    EXPECT_EQ(store->GetInt("Car"), 2);
    EXPECT_EQ(store->GetString("Sound"), "Off");
    store->SetInt("Mode", 1);
    EXPECT_EQ(Store::Open(path_)->Dump(), "Car = 2\nMode = 1\nSound = \"Off\"\n");
}

// A file that cannot be read for others' changes (here its table renamed away by another
// program) loses no value: reads go on from what this copy has, the log says so once, and once
// the file reads again its news is seen.
TEST_F(StoreFileTest, FileThatCannotBeReadKeepsTheValuesAndLogsOnce) {
    auto store = Store::Open(path_);
    store->SetInt("Car", 1);
    store->SetString("Sound", "On");
    store->SetInt("Mine", 3);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    Exec(other, "ALTER TABLE prefs RENAME TO kept");
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(store->GetInt("Car"), 1);
        EXPECT_EQ(store->GetString("Sound"), "On");
        EXPECT_TRUE(store->HasKey("Mine"));
    }
    EXPECT_EQ(store->Dump(), "Car = 1\nMine = 3\nSound = \"On\"\n");
    EXPECT_EQ(std::count_if(Lines().begin(), Lines().end(),
                            [&](const engine::LogLine& l) {
                                return l.level == LogLevel::Error &&
                                       l.text.find("cannot read " + path_.string()) != std::string::npos;
                            }),
              1);

    Exec(other, "ALTER TABLE kept RENAME TO prefs; UPDATE prefs SET value = 5 WHERE key = 'Car'");
    sqlite3_close(other);
    EXPECT_EQ(store->GetInt("Car"), 5);
    EXPECT_EQ(store->GetInt("Mine"), 3);
    EXPECT_TRUE(Logged(LogLevel::Info, path_.string() + " can be read again"));
}

// Several copies of the game writing one file at once: every write that returned is on disk.
// Two first launches race to make the table; three writers race for the write lock, and then
// also wait out a fourth connection that holds it longer than the store waits, as a slow disk
// or a long transaction would.
struct ConcurrentCase {
    const char* name;
    int writers;
    bool storeExists;
    bool stall;  // the fourth connection takes the lock once each writer is half way
    int rounds;
    int writesEach;
};

TEST_F(StoreFileTest, WritersAtOnceLoseNoReturnedWrite) {
    const ConcurrentCase cases[] = {
        {"two first launches at once", 2, false, false, 12, 20},
        {"three writers on one store", 3, true, false, 3, 100},
        {"three writers while another holds the lock too long", 3, true, true, 1, 40},
    };
    auto round = [&](const ConcurrentCase& c) {
        fs::remove_all(path_.parent_path());
        if (c.storeExists) Store::Open(path_)->SetInt("Before", 1);

        const int half = c.writesEach / 2;
        std::vector<std::unique_ptr<Writer>> writers;
        for (int w = 0; w < c.writers; ++w) {
            const std::string id = "w" + std::to_string(w);
            std::vector<std::string> args = {path_.string(), "wait"};
            if (c.stall) {
                args.insert(args.end(), {"burst", id + "a-", std::to_string(half), "wait", "burst",
                                         id + "b-", std::to_string(c.writesEach - half)});
            } else {
                args.insert(args.end(), {"burst", id + "-", std::to_string(c.writesEach)});
            }
            writers.push_back(std::make_unique<Writer>(dir_, args, true));
            ASSERT_TRUE(writers.back()->started());
        }
        for (auto& w : writers) w->Release();  // all open and write together

        if (c.stall) {
            for (auto& w : writers) ASSERT_TRUE(w->Printed(half));
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
            Exec(other, "BEGIN IMMEDIATE");
            for (auto& w : writers) w->Release();
            usleep(2500 * 1000);  // longer than the store's busy wait
            Exec(other, "ROLLBACK");
            sqlite3_close(other);
        }

        std::vector<std::string> acknowledged;
        for (auto& w : writers) {
            WriterResult r = w->Wait();
            ASSERT_TRUE(r.Exited()) << r.Why();
            EXPECT_TRUE(LinesOf(r.err, "for this run").empty()) << r.err;
            for (const std::string& line : LinesOf(r.out, "ok "))
                acknowledged.push_back(line.substr(3));
        }
        EXPECT_EQ(acknowledged.size(), static_cast<std::size_t>(c.writers * c.writesEach));

        auto store = Store::Open(path_);
        int missing = 0;
        for (const std::string& key : acknowledged) {
            int want = std::stoi(key.substr(key.find('-') + 1));
            if (store->GetInt(key, -1) != want) ++missing;
        }
        EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " returned writes";
        if (c.storeExists) {
            EXPECT_EQ(store->GetInt("Before"), 1);
        }
    };
    for (const ConcurrentCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < c.rounds; ++n) {
            SCOPED_TRACE("round " + std::to_string(n));
            round(c);
            if (HasFailure()) break;  // one failed round says it; more would repeat it
        }
    }
}

}  // namespace
