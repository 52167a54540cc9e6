// The game's program (see game_program.cpp): what `main` of wallclash and of wallclash_fixtures runs.
#pragma once

namespace game {

/// Parses the command line, registers every component and runs the game, the check or the autoplay; the exit code.
int runProgram(int argc, char** argv);

}  // namespace game
