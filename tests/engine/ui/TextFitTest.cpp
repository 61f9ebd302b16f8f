// A label allowed to shrink keeps its size while its text fits and shrinks,
// never below its floor, until no word is wider than its rectangle.
#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UITestRig.h"
#include "engine/ui/UIDraw.h"

namespace bp {
namespace {

TEST(TextFitTest, ShrinksOnlyAsFarAsTheTextNeeds) {
  struct Case {
    std::string text;
    float width, height, minFontSize;
    bool shrinks, fits;
  };
  const std::vector<Case> cases = {
      {"Play", 400, 80, 20, false, true},                     // room to spare
      {"Einstellungen", 120, 80, 10, true, true},             // a long word shrinks to fit
      {"Sehr lange Worte umbrechen", 260, 120, 20, false, true},  // words wrap before anything shrinks
      {"Einstellungen", 120, 80, 0, false, false},            // no floor: drawn as set, too wide
      {"Einstellungen", 40, 80, 30, true, false},             // the floor stops it
      {"", 10, 10, 5, false, true},
  };
  for (const Case& c : cases) {
    testing::UITestRig rig;
    auto* label = rig.Add("Label", testing::UITestRig::Box(0, 0, c.width, c.height))->AddComponent<Text>();
    label->text = c.text;
    label->fontSize = 40;
    label->minFontSize = c.minFontSize;
    rig.ui->Layout();
    const float size = label->FittedFontSize();
    EXPECT_EQ(size < 40, c.shrinks) << c.text << " in " << c.width << ": " << size;
    EXPECT_GE(size, std::min(40.0f, c.minFontSize)) << c.text;
    EXPECT_EQ(label->FitsItsRect(), c.fits) << c.text << " in " << c.width;
  }
}

TEST(TextWrapTest, LinesBreakAtSpacesAndAfterHyphensNotInsideWords) {
  ImFont* font = UIFonts::Shared().Pick(40, false);
  auto linesOf = [&](const std::string& text, const std::string& fitting) {
    const float width = font->CalcTextSizeA(40, FLT_MAX, 0.0f, fitting.data(), fitting.data() + fitting.size()).x + 1;
    std::vector<std::string> out;
    for (const TextLine& line : LayoutTextLines(font, 40, text, width)) out.emplace_back(line.begin, line.end);
    return out;
  };
  EXPECT_EQ(linesOf("Tempo 10.4", "Tempo 10"), (std::vector<std::string>{"Tempo", "10.4"}));
  EXPECT_EQ(linesOf("Schwerkraft-Portal", "Schwerkraft-Po"), (std::vector<std::string>{"Schwerkraft-", "Portal"}));
  EXPECT_EQ(linesOf("Deko-Stachel-Kugel", "Deko-Stachel-K"), (std::vector<std::string>{"Deko-Stachel-", "Kugel"}));
  EXPECT_EQ(linesOf("Play the level", "Play the"), (std::vector<std::string>{"Play the", "level"}));
  // A word with no hyphen that is wider than the line still has to break.
  EXPECT_EQ(linesOf("Einstellungen", "Einstell").size(), 2u);
}

TEST(UIFontTest, EveryLetterOfTheShippedLanguagesHasAGlyph) {
  if (!UIFonts::Shared().usingDejaVu()) GTEST_SKIP() << "DejaVu is not installed";
  const std::u16string letters = u"äöüÄÖÜßéèêáíóúñÑÁÉÍÓÚ¿¡«»„“”–…€";
  for (bool bold : {false, true})
    for (float size : {24.0f, 44.0f, 80.0f}) {
      ImFont* font = UIFonts::Shared().Pick(size, bold);
      for (char16_t c : letters)
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
            << "U+" << std::hex << static_cast<int>(c) << (bold ? " bold" : "") << " at " << size;
    }
}

}  // namespace
}  // namespace bp
