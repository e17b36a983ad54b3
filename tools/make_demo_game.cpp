// make-demo-game FOLDER: writes the built-in demo game (graphics, tile attributes, three levels and
// the Zentrova.ini that goes with them) into FOLDER, creating it when needed.
#include <exception>
#include <iostream>
#include <string>

#include "tools/demo_game.hpp"

int main(int argc, char** argv) {
  const std::string usage =
      "usage: make-demo-game FOLDER\n"
      "Writes a small demo game in the .CK1 layout into FOLDER; open FOLDER/LEVEL01.CK1 with FOLDER\n"
      "as the working directory.\n";
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << usage;
    return 0;
  }
  if (argc != 2 || std::string(argv[1]).empty()) {
    std::cerr << usage;
    return 2;
  }
  try {
    zentrova::WriteDemoGame(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "make-demo-game: " << e.what() << "\n";
    return 1;
  }
  std::cout << "Demo game written to " << argv[1] << "\n";
  return 0;
}
