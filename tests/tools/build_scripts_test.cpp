// ./run and ./test: each build folder is configured with one set of flags, so that neither script
// makes the other rebuild everything.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace zentrova {
namespace {

// Build folder -> the flags of each "cmake -S . -B FOLDER FLAGS" line of the script.
std::multimap<std::string, std::string> Configurations(const std::string& script) {
  std::ifstream in(std::string(ZENTROVA_SOURCE_DIR) + "/" + script);
  EXPECT_TRUE(in) << script;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  static const std::regex configure(R"(cmake -S \. -B (\S+)((?: -D\S+)*))");
  std::multimap<std::string, std::string> found;
  for (auto it = std::sregex_iterator(all.begin(), all.end(), configure); it != std::sregex_iterator(); ++it)
    found.emplace((*it)[1].str(), (*it)[2].str());
  return found;
}

TEST(BuildScripts, AFolderIsAlwaysConfiguredWithTheSameFlags) {
  std::multimap<std::string, std::string> all = Configurations("run");
  ASSERT_FALSE(all.empty());
  const std::multimap<std::string, std::string> tests = Configurations("test");
  ASSERT_FALSE(tests.empty());
  all.insert(tests.begin(), tests.end());
  for (const auto& [folder, flags] : all) {
    for (auto [first, last] = all.equal_range(folder); first != last; ++first)
      EXPECT_EQ(first->second, flags) << folder;
  }
  EXPECT_NE(all.find("build-release"), all.end()) << "./test builds the Release programs too";
}

}  // namespace
}  // namespace zentrova
