// A separate process on a store file, for the store tests that need several
// processes at once or another user.
//
//   store_writer [--user ID] STORE STEP...
//
//   --user ID        drop to that user and group id before anything else
//   wait             read one byte from standard input, so several writers can
//                    be started, or let go on, together (the store opens at the
//                    first other step)
//   int KEY N        SetInt
//   text KEY TEXT    SetString
//   burst PREFIX N   SetInt(PREFIX<i>, i) for i in 0 .. N-1, printing "ok PREFIX<i>"
//                    once each write has returned
//   dump             print Dump() and a line "--"
//
// The store's log goes to standard error.
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/store.hpp"

namespace {

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr, "store_writer: %s\n", why);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::size_t i = 0;
    if (i + 1 < args.size() && args[i] == "--user") {
        auto id = static_cast<uid_t>(std::stoul(args[i + 1]));
        // Group first: once the user id is gone, so is the right to change groups.
        if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) Usage("cannot drop to that user");
        i += 2;
    }
    if (i >= args.size()) Usage("no store named");
    const std::string path = args[i++];

    std::unique_ptr<engine::Store> store;
    for (; i < args.size(); ++i) {
        const std::string& step = args[i];
        auto arg = [&](std::size_t k) -> const std::string& {
            if (i + k >= args.size()) Usage("a step lacks its arguments");
            return args[i + k];
        };
        if (step == "wait") {
            char c;
            if (read(0, &c, 1) != 1) Usage("the signal to go on never came");
            continue;
        }
        if (!store) store = engine::Store::Open(path);
        if (step == "int") {
            store->SetInt(arg(1), std::stoi(arg(2)));
            i += 2;
        } else if (step == "text") {
            store->SetString(arg(1), arg(2));
            i += 2;
        } else if (step == "burst") {
            const std::string prefix = arg(1);
            int n = std::stoi(arg(2));
            for (int k = 0; k < n; ++k) {
                store->SetInt(prefix + std::to_string(k), k);
                std::printf("ok %s%d\n", prefix.c_str(), k);
                std::fflush(stdout);
            }
            i += 2;
        } else if (step == "dump") {
            std::printf("%s--\n", store->Dump().c_str());
            std::fflush(stdout);
        } else {
            Usage(("unknown step " + step).c_str());
        }
    }
    return 0;
}
