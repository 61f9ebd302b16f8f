/*
 * Checks the text field: focus, typing, validation, length limit, editing keys and the callbacks
 * for changes and for the end of an edit. The rig holds the field and a second widget to click on,
 * and records both callbacks. Typed text reaches a field that has the focus, so most tests call
 * Focus() first. Text goes in and out as UTF-8, while the limit and the validator work in UTF-16
 * units.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestRig.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextCodec.h"

using namespace bp;
using bp::testing::UITestRig;

namespace {

// The name field's validator: letters, digits and spaces pass; the rest drop.
char16_t LettersDigitsAndSpaces(const std::u16string&, int, char16_t c) {
  // Returning zero tells the field to drop the character. The function sees one UTF-16 unit at a
  // time, so an emoji arrives as two halves and neither is a letter or digit.
  return (c == u' ' || IsLetterOrDigit(c)) ? c : u'\0';
}

struct FieldRig : UITestRig {
  FieldRig() {
    GameObject* go = Add("Name", Box(400, 500, 800, 100));
    field = go->AddComponent<InputField>();
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    // Something to click on outside the field; it spans x = 400 to 700 and y = 100 to 200.
    GameObject* other = Add("Elsewhere", Box(400, 100, 300, 100));
    other->AddComponent<Image>();
    Frame();
  }
  void Focus() {
    // The centre of the field. The pointer is moved there first so that the click lands on it.
    MoveTo({800, 550});
    Click({800, 550});
  }
  InputField* field;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

TEST(UIInputField, TypingGoesInOnlyAfterThePlayerPressesTheField) {
  FieldRig rig;
  rig.Type("early");
  EXPECT_EQ(rig.field->text(), "");
  rig.Focus();
  EXPECT_TRUE(rig.field->isFocused());
  rig.Type("Moon");
  rig.Type(" Run");
  EXPECT_EQ(rig.field->text(), "Moon Run");
  // One notification for each typed chunk, carrying the full text and not just the new part.
  EXPECT_EQ(rig.changes, (std::vector<std::string>{"Moon", "Moon Run"}));
}

TEST(UIInputField, ValidatorDropsCharacters) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"My #1 level!", "My 1 level"},
      {"caf\xC3\xA9 \xD0\x96\xD0\xB0\xD1\x80", "caf\xC3\xA9 \xD0\x96\xD0\xB0\xD1\x80"},  // accents, Cyrillic
      {"a_b-c.d", "abcd"},
      {"rocket \xF0\x9F\x9A\x80 go", "rocket  go"},  // both halves of the emoji drop
      {"!!!", ""},
  };
  for (const Case& c : cases) {
    // A new rig for each case, so that the field starts empty.
    FieldRig rig;
    rig.field->onValidateInput = LettersDigitsAndSpaces;
    rig.Focus();
    rig.Type(c.typed);
    EXPECT_EQ(rig.field->text(), c.expected) << c.typed;
  }
}

TEST(UIInputField, ValidatorSeesTextAndPositionAndMayReplace) {
  FieldRig rig;
  std::vector<int> positions;
  // The index is where the character will go, and the text is what was accepted so far. Both grow
  // between calls, hence 0, 1, 2 for a single typed chunk. The returned character is the one
  // entered: 'a' less 32 is 'A', and '1' passes as it is.
  rig.field->onValidateInput = [&](const std::u16string& text, int index, char16_t c) -> char16_t {
    positions.push_back(index);
    EXPECT_EQ(static_cast<int>(text.size()), index);  // typing at the end
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  };
  rig.Focus();
  rig.Type("ab1");
  EXPECT_EQ(rig.field->text(), "AB1");
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
}

TEST(UIInputField, CharacterLimitCountsUtf16Units) {
  FieldRig rig;
  rig.field->characterLimit = 5;
  rig.Focus();
  rig.Type("abc\xF0\x9F\x9A\x80");  // 3 + 2 units: fits exactly
  EXPECT_EQ(Utf8ToUtf16(rig.field->text()).size(), 5u);
  // This would be the sixth unit, so it is refused and the text stays whole.
  rig.Type("d");
  EXPECT_EQ(rig.field->text(), "abc\xF0\x9F\x9A\x80");
  // Cutting the five units at four would leave "abc" and half a pair, which is no valid character,
  // so three units remain.
  rig.field->characterLimit = 4;
  rig.field->SetText("abc\xF0\x9F\x9A\x80");  // the pair would be cut in half: it goes
  EXPECT_EQ(rig.field->text(), "abc");
}

TEST(UIInputField, EditingKeys) {
  FieldRig rig;
  rig.Focus();
  rig.Type("levl");
  // Moves the caret from the end to just before the last "l", where the "e" is inserted.
  rig.Key(Key::Left);
  rig.Type("e");
  EXPECT_EQ(rig.field->text(), "level");
  rig.Key(Key::Home);
  // Delete takes the character after the caret and Backspace, further down, the one before it, so
  // each is tried at the end of the text where it has something to remove.
  rig.Key(Key::Delete);
  EXPECT_EQ(rig.field->text(), "evel");
  rig.Key(Key::End);
  rig.Key(Key::Backspace);
  EXPECT_EQ(rig.field->text(), "eve");
  rig.Type("\xF0\x9F\x9A\x80");
  rig.Key(Key::Backspace);  // one keystroke removes the whole pair
  EXPECT_EQ(rig.field->text(), "eve");
}

TEST(UIInputField, HeldBackspaceRepeats) {
  FieldRig rig;
  rig.Focus();
  rig.Type("abcdefghij");
  // Queued down without an up, unlike rig.Key. Ten characters have to go within the 60 frames, so
  // the single deletion of the press itself is not enough.
  Input::QueueEvent(InputScript::KeyDown(Key::Backspace));
  for (int i = 0; i < 60; ++i) rig.Frame();  // one second held
  Input::QueueEvent(InputScript::KeyUp(Key::Backspace));
  rig.Frame();
  EXPECT_EQ(rig.field->text(), "");
}

TEST(UIInputField, EditEndsOnReturnOrAPressElsewhere) {
  FieldRig rig;
  rig.Focus();
  rig.Type("one");
  rig.Key(Key::Return);
  EXPECT_FALSE(rig.field->isFocused());
  rig.Type("ignored");
  EXPECT_EQ(rig.field->text(), "one");
  rig.Focus();
  // Pressing the field again keeps its text and typing goes on at the end, so the second edit
  // reports "onetwo" and not just "two".
  rig.Type("two");
  rig.Click({500, 150});
  EXPECT_FALSE(rig.field->isFocused());
  EXPECT_EQ(rig.ends, (std::vector<std::string>{"one", "onetwo"}));
}

TEST(UIInputField, HidingTheFieldEndsTheEdit) {
  FieldRig rig;
  rig.Focus();
  rig.Type("x");
  rig.field->gameObject()->SetActive(false);
  // Checked with no frame in between: hiding has to end the edit, and report it, at once.
  EXPECT_FALSE(rig.field->isFocused());
  EXPECT_EQ(rig.ends, (std::vector<std::string>{"x"}));
  rig.Type("y");
  EXPECT_EQ(rig.field->text(), "x");
}

TEST(UIInputField, DestroyingTheFieldEndsTheEditQuietly) {
  FieldRig rig;
  rig.Focus();
  rig.Type("x");
  // Unlike hiding, this reports no end of the edit. rig.field dangles from here on, so the checks
  // go through the rig's own lists and the UI's focus.
  DestroyImmediate(rig.field->gameObject());
  EXPECT_TRUE(rig.ends.empty());
  EXPECT_EQ(rig.ui->focusedInput(), nullptr);
  rig.Type("y");  // nothing left to type into
}

TEST(UIInputField, NumberContentTypes) {
  struct Case {
    InputField::ContentType type;
    const char* typed;
    const char* expected;
  };
  // A minus sign is kept at the start and dropped later, and a second decimal point is dropped.
  // Alphanumeric is narrower than the validator above: it refuses spaces and accented letters as
  // well as the underscore.
  const Case cases[] = {
      {InputField::ContentType::IntegerNumber, "-12a3-4", "-1234"},
      {InputField::ContentType::IntegerNumber, "95500", "95500"},
      {InputField::ContentType::DecimalNumber, "3.1.4", "3.14"},
      {InputField::ContentType::Alphanumeric, "ab c_9\xC3\xA9", "abc9"},
  };
  for (const Case& c : cases) {
    FieldRig rig;
    rig.field->contentType = c.type;
    rig.Focus();
    rig.Type(c.typed);
    EXPECT_EQ(rig.field->text(), c.expected) << c.typed;
  }
}

TEST(UIInputField, SetTextNotifiesOnlyOnChange) {
  FieldRig rig;
  rig.field->SetText("0");
  rig.field->SetText("0");
  // Changes the text without a callback, so the list still holds the single entry from the first
  // SetText; the second one set the same value.
  rig.field->SetTextWithoutNotify("12");
  EXPECT_EQ(rig.changes, (std::vector<std::string>{"0"}));
  EXPECT_EQ(rig.field->text(), "12");
}

TEST(UIInputField, ReadOnlyAndDisabledFieldsTakeNoTyping) {
  FieldRig rig;
  rig.field->readOnly = true;
  rig.Focus();
  rig.Type("abc");
  EXPECT_EQ(rig.field->text(), "");
  rig.field->readOnly = false;
  // Switched off after the field was pressed, so this also has to take away any focus it still
  // had.
  rig.field->interactable = false;
  rig.Type("abc");
  EXPECT_EQ(rig.field->text(), "");
  EXPECT_FALSE(rig.field->isFocused());
}

}  // namespace
