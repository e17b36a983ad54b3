// Questions asked of zentrova-cli with nobody at a terminal: the question and why it was declined come
// before the outcome, with the option that answers it.
#include <gtest/gtest.h>

#include "support/level_builder.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

// Where each text starts in the whole, in the order given; npos for one that is missing.
std::vector<size_t> Places(const std::string& whole, const std::vector<std::string>& texts) {
  std::vector<size_t> places;
  for (const std::string& text : texts) places.push_back(whole.find(text));
  return places;
}

void ExpectInOrder(const std::string& whole, const std::vector<std::string>& texts, const std::string& name) {
  const std::vector<size_t> places = Places(whole, texts);
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_NE(places[i], std::string::npos) << name << ": no \"" << texts[i] << "\" in\n" << whole;
    if (i == 0) continue;
    EXPECT_LT(places[i - 1], places[i]) << name << ": \"" << texts[i] << "\" too early in\n" << whole;
  }
}

constexpr const char* DECLINED =
    "Declined (no): standard input is not a terminal, so nobody can answer here. Give --answer yes (or no) "
    "to answer it.";

// A plain level with bytes after its planes: the program asks whether to read it anyway.
TEST(ConsoleDialogs, AQuestionDeclinedForWantOfATerminalIsShownBeforeTheOutcome) {
  testing::TempDir work;
  std::vector<uint8_t> padded = testing::TLevelFixture{}.PlainBytes();
  padded.resize(padded.size() + 10, 0);
  work.Write("LEVEL01.CK1", padded);
  const std::string question = "The file LEVEL01.CK1 does not appear to be a valid uncompressed level file.";
  struct Case {
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {{"info", "LEVEL01.CK1"}},
      {{"export-level", "LEVEL01.CK1", "--out", "pictures"}},
      {{"render", "LEVEL01.CK1", "frame.png"}},
  };
  for (const Case& c : cases) {
    testing::ProgramResult result = Cli(c.arguments, work.Path());
    EXPECT_EQ(result.status, 1) << c.arguments[0];
    ExpectInOrder(result.err, {question, DECLINED, "Couldn't load that level!"}, c.arguments[0]);
  }
  testing::ProgramResult answered = Cli({"info", "LEVEL01.CK1", "--answer", "yes"}, work.Path());
  EXPECT_EQ(answered.status, 0) << answered.err;
  EXPECT_EQ(answered.err.find("Declined"), std::string::npos) << answered.err;
}

// The chunked archive with its head and graphics file given the wrong way round.
TEST(ConsoleDialogs, TheGraphicsQuestionOfAnArchiveGivenInTheWrongOrderIsShownBeforeTheAbort) {
  const std::string data = testing::ChunkedArchiveDir();
  if (data.empty()) GTEST_SKIP() << "the shared chunked archive (kdreams) is not present";
  testing::TempDir work;
  testing::ProgramResult result = Cli({"export-archive", data + "/KDREAMS.EGA", data + "/EGADICT.KDR",
                                       data + "/EGAHEAD.KDR", "--out", "out", "--kind", "ega"},
                                      work.Path());
  EXPECT_EQ(result.status, 1);
  ExpectInOrder(result.err,
                {"The ?GAHEAD offsets are problematic!", DECLINED, "User aborted graphics import."},
                "export-archive");
}

}  // namespace
}  // namespace zentrova
