// Which component types the layer translates, and through which token path
// (a member name, or names joined by "." where "[Iter]" stands for each
// element of the collection reached so far). Made from its pairs, it checks
// each of them and every marked static member against the types' members; a
// failed check throws TranslatorConfigError with what is wrong.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/translation/StaticText.h"
#include "game/translation/TextTypes.h"

namespace beatpath {

class TranslatorConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TranslatorConfig {
 public:
  using Pair = std::pair<const TextType*, std::string>;

  TranslatorConfig(std::vector<Pair> pairs, const std::vector<const MarkedMember*>& marked);

  const std::vector<Pair>& Type2TokenPath() const { return pairs_; }

  // Throw TranslatorConfigError when the path does not lead from the type to strings.
  static void CheckToken(const TextType* type, const std::string& tokenPath);
  static void CheckAttribute(const MarkedMember& marked);

 private:
  std::vector<Pair> pairs_;
};

// The pairs the game translates: a label's text, a text box's placeholder, a
// drop-down's options.
std::vector<TranslatorConfig::Pair> GameTextPaths();

}  // namespace beatpath
