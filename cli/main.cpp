/*
 * Passes the command line to run, whose result becomes the exit code.
 */
#include "cli/commands.hpp"

int main(int argc, char** argv) { return rodtemp::cli::run(argc, argv); }
