#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class World;

// The persistent key-value store: 32-bit integers and texts under text keys.
// Every write is committed durably before it returns, so a crash or kill loses
// nothing that was written before it. No deletion, no floats.
// Several processes may have one file open: each read first takes in whatever
// the others committed since (a change of this process not saved yet stays on
// top), so a value computed from a read is based on the file as it stands. A
// file that cannot be read for that keeps the values the process has, logged
// once.
class Store {
public:
    // Opens or creates the store file (and its folder). Never throws.
    // - A regular file that SQLite finds damaged (not a database, failing its
    //   check, a table of another shape) is moved aside as
    //   "<name>.corrupt-<timestamp>", the move is logged, and a fresh store is
    //   started in its place. Nothing else is ever moved.
    // - A healthy file that cannot be written (read-only file or folder, another
    //   owner) is read: its values load, new ones are kept in memory, and the
    //   log says so once.
    // - A path that is no file (see NotAStoreFile), or that cannot be opened at
    //   all, is left alone: the error is logged and values are kept in memory.
    static std::unique_ptr<Store> Open(const std::filesystem::path& path);
    // Why `path` can never hold a store: "is a folder", "is a FIFO", ... (a link
    // is judged by what it points to). Empty for a regular file or a name that
    // does not exist yet. Looks at the name only, so a FIFO never blocks it.
    static std::string NotAStoreFile(const std::filesystem::path& path);
    // A store with no file behind it (tests, tools).
    static std::unique_ptr<Store> InMemory();

    virtual ~Store() = default;

    // The empty key is no key: writing it is logged and ignored, reading it
    // gives the default.
    virtual bool HasKey(const std::string& key) const = 0;
    // Missing key, or a key holding a text: defaultValue.
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    // Missing key, or a key holding an integer: defaultValue.
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = {}) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // Every key with its value as text ("Car = 1", "Sound = \"On\""), sorted by key.
    virtual std::string Dump() const = 0;

    virtual const std::filesystem::path& path() const = 0;
};

// The game reads and writes its saved keys through this facade over the store
// the application handed to the current world. Each world has its own; with
// none handed to it, a world keeps its keys in an in-memory store of its own.
namespace Prefs {

// Not owned: it must outlive the world. nullptr: a fresh in-memory store.
void Use(Store* store);  // the current world's
void Use(World& world, Store* store);
Store& Current();
bool HasKey(const std::string& key);
int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
std::string GetString(const std::string& key, const std::string& defaultValue = {});
void SetString(const std::string& key, const std::string& value);

}  // namespace Prefs

}  // namespace engine
