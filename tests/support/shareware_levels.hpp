// Tests that run zentrova-cli over the numbered levels of the shareware game, from a work folder
// holding the repository's Zentrova.ini (so that the levels have their sprites and links).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace zentrova::testing {

class SharewareLevelsTest : public ::testing::Test {
 protected:
  // Skips the test where the game is not present.
  void SetUp() override;

  std::string game;                 // the game's folder
  std::vector<std::string> levels;  // its LEVELnn.CK1 files, in order
  TempDir work;
};

}  // namespace zentrova::testing
