// A one-line text box. Pressing it starts typing (the caret goes where it was
// pressed); typed text arrives through Input::inputString(). Each typed
// character (one UTF-16 code unit) passes the built-in check of contentType,
// then onValidateInput(text, charIndex, addedChar), which returns the
// character to insert or 0 to drop the keystroke. characterLimit (0: none)
// counts UTF-16 code units. Backspace, Delete, Left, Right, Home and End edit
// (held keys repeat); Return or Escape, or a press elsewhere, end the edit
// (onEndEdit); the text is kept either way. Hiding the field ends the edit
// too; destroying it ends it without onEndEdit.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Selectable.h"

namespace bp {

class InputField final : public Selectable {
  BP_COMPONENT(InputField)

 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
  using Validator = std::function<char16_t(const std::u16string& text, int charIndex, char16_t addedChar)>;

  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;
  bool readOnly = false;
  Validator onValidateInput;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  std::string placeholder;
  float fontSize = 40;
  Color textColor = Color::white();
  Color placeholderColor{1, 1, 1, 0.45f};
  Color backgroundColor{0.1f, 0.1f, 0.14f, 0.92f};
  Color focusOutlineColor{0.35f, 0.75f, 1.0f, 1};
  float cornerRadius = 16;
  float padding = 20;

  // UTF-8. Setting cuts to characterLimit and fires onValueChanged when the
  // text changed; SetTextWithoutNotify does not fire.
  const std::string& text() const { return text_; }
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Caret position in UTF-16 code units.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);

  // Offers one typed UTF-16 code unit at the caret (the typing path; tests).
  // Returns whether it was inserted.
  bool TypeCharacter(char16_t c);
  // Types UTF-8 text character by character.
  void TypeText(const std::string& utf8);

  void OnPointerDown(const PointerEventData& data) override;
  void OnDisable() override;
  void Draw(UIDrawContext& context) override;

  // One frame of typing (the UI system, while focused).
  void ProcessKeyboard();

 private:
  char16_t ValidateBuiltIn(char16_t c) const;
  char16_t Validate(char16_t c);
  void Commit(bool notify);
  void EndEdit(bool notify);
  void Backspace();
  void DeleteForward();
  void MoveCaret(int direction);
  int CaretFromPointer(Vector2 canvasPoint) const;
  bool KeyRepeats(int keyIndex, bool held, bool pressed);

  std::string text_;
  std::u16string units_;
  int caret_ = 0;
  bool focused_ = false;
  float scroll_ = 0;           // canvas units the text is shifted left
  double caretBlinkStart_ = 0;
  double repeatAt_[4] = {0, 0, 0, 0};
};

}  // namespace bp
