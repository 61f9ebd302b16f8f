/*
 * Keeps the controls of a settings screen and the static level data of LevelEditor in step. Start
 * fills the controls from that data once; from then on data flows the other way, as each Update
 * tidies the start time text, copies the controls into LevelEditor and then redraws labels and
 * sprites from it. Difficulty, song, floor and background have no field to copy: their buttons
 * change the LevelEditor index directly, and the next UpdateVisuals shows it.
 */
#include "game/editor/LevelSettings.h"

#include <charconv>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextCodec.h"
#include "game/editor/LevelEditorObject.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {

// Lists each bp::Ref member of the class, so a new Ref needs its own line here. The shared_ptr
// sprites and the string lists are not remapped.
void LevelSettings::RemapReferences(const bp::RefRemapper& map) {
  map(nameField);
  map(authorField);
  map(difficultyImage);
  map(songText);
  map(songAuthorText);
  map(playButtonImage);
  map(songStartField);
  map(floorText);
  map(backgroundText);
  map(startColorSlider);
  map(deletionMenu);
  map(deleteButton);
  map(myAudioSource);
  map(editor);
  map(difficultyText);
  map(colorSwatch);
}

// Adds or subtracts the span a single time, so a value further out than one span stays out of
// range. With 0..4, 5 becomes 0 and -1 becomes 4.
int LevelSettings::loop(int value, int min, int max) {
  const int span = max - min + 1;
  if (value < min) value += span;
  if (value > max) value -= span;
  return value;
}

char16_t LevelSettings::MyValidate(char16_t addedChar) {
  if (addedChar == u' ' || bp::IsLetterOrDigit(addedChar)) return addedChar;
  return u'\0';
}

std::optional<int32_t> LevelSettings::ParseStartTime(const std::string& text) {
  int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // from_chars takes no leading space or plus sign, and it reports a number beyond 32 bits as an
  // error. The end check refuses trailing characters, so "12a" gives nothing rather than 12.
  if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
  return value;
}

std::string LevelSettings::TidyStartText(const std::string& text, std::optional<float> songSeconds, bool typing) {
  if (text.empty() || !songSeconds) return typing ? text : std::string(1, '0');
  const std::optional<int32_t> n = ParseStartTime(text);
  if (!n) return text;  // a lone minus sign while typing stays
  long long value = *n;
  const double songMs = static_cast<double>(*songSeconds) * 1000.0;
  // A song of 12.5 s turns "13000" into "12500". The widening to long long and double keeps the
  // comparison exact for any 32-bit value.
  if (songMs < static_cast<double>(value)) value = static_cast<long long>(std::floor(songMs));
  if (value < 0) value = 0;
  // An unchanged value returns the text as typed, so "007" is not rewritten under the cursor.
  return value == *n ? text : std::to_string(value);
}

// ------------------------------------------------------------ scene start, frame

void LevelSettings::Start() {
  if (!editor) editor = bp::World::Current().FindObjectOfType<LevelEditorObject>();
  // Has to come before the first Update, whose PushToData would otherwise overwrite the level's
  // data with whatever the controls held in the scene.
  PushToFields();
  const auto validator = [](const std::u16string&, int, char16_t c) { return MyValidate(c); };
  if (nameField) nameField->onValidateInput = validator;
  if (authorField) authorField->onValidateInput = validator;
  if (deletionMenu) deletionMenu->SetActive(false);
}

void LevelSettings::PushToFields() {
  if (nameField) nameField->SetTextWithoutNotify(LevelEditor::levelName);
  if (authorField) authorField->SetTextWithoutNotify(LevelEditor::levelAuthor);
  if (songStartField) songStartField->SetTextWithoutNotify(std::to_string(LevelEditor::songStartTime));
  if (startColorSlider) startColorSlider->SetValueWithoutNotify(bp::RGBToHSV(LevelEditor::startingColor).h);
}

void LevelSettings::Update() {
  // The comparison limits SetClip to a real change of song instead of calling it every frame.
  if (myAudioSource && myAudioSource->clip() != LevelEditor::song) myAudioSource->SetClip(LevelEditor::song);
  if (songStartField) {
    // Taken before tidying, so an emptied field counts as invalid for this frame even if it is
    // about to become "0". The start time keeps its old value until the next frame reads that "0".
    songStartIsValid = !songStartField->text().empty();
    std::optional<float> seconds;
    if (LevelEditor::song) seconds = LevelEditor::song->length();
    const std::string tidy = TidyStartText(songStartField->text(), seconds, songStartField->isFocused());
    if (tidy != songStartField->text()) songStartField->SetTextWithoutNotify(tidy);
  }
  PushToData();
  UpdateVisuals();
}

void LevelSettings::PushToData() {
  if (nameField) LevelEditor::levelName = nameField->text();
  if (authorField) LevelEditor::levelAuthor = authorField->text();
  if (songStartIsValid && songStartField) {
    // A lone minus sign while typing keeps the last start time.
    if (const auto n = ParseStartTime(songStartField->text())) LevelEditor::songStartTime = *n;
  }
  // The slider carries only the hue. Saturation 0.7 and value 0.9 are fixed, so a colour that came
  // in with others takes these on the first push.
  if (startColorSlider) LevelEditor::startingColor = bp::HSVToRGB(startColorSlider->value(), 0.7f, 0.9f);
  if (editor) editor->UpdateColors();
}

void LevelSettings::UpdateVisuals() {
  const auto pick = [](const auto& list, int index) { return LevelEditor::PickByIndex(list, index); };
  if (editor && difficultyImage) difficultyImage->sprite = pick(editor->difficultySprites, LevelEditor::difficulty);
  if (difficultyText) difficultyText->text = pick(difficultyNames, LevelEditor::difficulty);
  if (songText) songText->text = pick(songNames, LevelEditor::songId);
  if (songAuthorText) songAuthorText->text = pick(songAuthors, LevelEditor::songId);
  if (playButtonImage) {
    // Asked anew each frame, so the button goes back to the play sprite when the clip ends by
    // itself, without a press.
    const bool playing = myAudioSource && myAudioSource->isPlaying();
    playButtonImage->sprite = playing ? pauseSprite : playSprite;
  }
  if (floorText) floorText->text = std::to_string(LevelEditor::floorId);
  if (backgroundText) backgroundText->text = std::to_string(LevelEditor::backgroundId);
  if (colorSwatch) colorSwatch->color = LevelEditor::startingColor;
}

// ------------------------------------------------------------ index buttons

namespace {
void Step(int32_t& index, int modifier, size_t count) {
  // An empty list would give loop a maximum of -1 and a span of 0, leaving an index that points at
  // nothing.
  if (count == 0) return;  // nothing to choose from
  index = LevelSettings::loop(index + modifier, 0, static_cast<int>(count) - 1);
}
}  // namespace

void LevelSettings::difficultyButton(int modifier) {
  if (editor) Step(LevelEditor::difficulty, modifier, editor->difficultySprites.size());
}
void LevelSettings::songButton(int modifier) { Step(LevelEditor::songId, modifier, songNames.size()); }
void LevelSettings::floorButton(int modifier) {
  if (editor) Step(LevelEditor::floorId, modifier, editor->floors.size());
}
void LevelSettings::backgroundButton(int modifier) {
  if (editor) Step(LevelEditor::backgroundId, modifier, editor->backgrounds.size());
}

// ------------------------------------------------------------ preview, delete

void LevelSettings::playButton() {
  if (!myAudioSource) return;
  if (myAudioSource->isPlaying()) {
    myAudioSource->Stop();
    return;
  }
  // A press can come before Update has handed over a newly chosen song, so the clip is brought up
  // to date before the time is set on it.
  if (LevelEditor::song && myAudioSource->clip() != LevelEditor::song) myAudioSource->SetClip(LevelEditor::song);
  // The start time is kept in milliseconds and SetTime takes seconds: 1500 becomes 1.5.
  myAudioSource->SetTime(static_cast<float>(LevelEditor::songStartTime) / 1000.0f);
  myAudioSource->Play();
}

void LevelSettings::DeleteButton() {
  // The button and the confirmation menu replace each other; ReturnToDeleteButton is the reverse
  // swap.
  if (deleteButton) deleteButton->SetActive(false);
  if (deletionMenu) deletionMenu->SetActive(true);
}

void LevelSettings::ReturnToDeleteButton() {
  if (deletionMenu) deletionMenu->SetActive(false);
  if (deleteButton) deleteButton->SetActive(true);
}

void LevelSettings::ActuallyDelete() { LevelEditor::DeleteLevel(); }

}  // namespace beatpath
