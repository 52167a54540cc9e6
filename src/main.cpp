// wallclash: the game's program, the one that is shipped (src/game_program.cpp).
#include "game_program.h"

int main(int argc, char** argv) { return game::runProgram(argc, argv); }
