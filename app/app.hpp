#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// The whole program: flags, store, log, world, main loop or scenario. Returns
// the process exit status (2 for bad flags, 1 for a failed scenario).
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
