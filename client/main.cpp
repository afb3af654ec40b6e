/*
 * Passes the command-line arguments, without the program name, to the client and returns its
 * result as the exit code.
 */
#include "client/shell/client_main.hpp"

int main(int argc, char** argv) {
    return client::shell::client_main(std::vector<std::string>(argv + 1, argv + argc));
}
