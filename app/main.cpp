/*
 * Passes the arguments after the program name to app::RunApp and returns its result.
 */
#include <iostream>

#include "app/app.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::RunApp(args, std::cout, std::cerr);
}
