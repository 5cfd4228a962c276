/*
 * Passes the arguments after the program name to RunCommand, returning its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/host/AppHost.h"

int main(int argc, char** argv) {
    return virel::app::RunCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
