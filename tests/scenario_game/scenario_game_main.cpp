// qor-scenario-game <folder>: writes the game the scripted checks run on.

#include <exception>
#include <iostream>

#include "scenario_game.h"

// Writes the game into the one folder given, replacing what was there, and prints where its main
// parts lie. Returns 2 for a wrong argument count and 1, with the reason on stderr, when writing
// throws.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qor-scenario-game <folder>\n";
        return 2;
    }
    try {
        qor_scenario::ScenarioGame game = qor_scenario::writeScenarioGame(argv[1]);
        std::cout << "zero hour: " << game.zeroHour.string() << "\nbase: " << game.base.string()
                  << "\nmain map: " << game.mainMap.string() << "\ngame app: " << game.gameApp.string() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "qor-scenario-game: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
