/*
 * Routes a press on a save slot either to the slot itself or to a question about it. SlotPressed
 * notes the slot in pendingRecovery or pendingDelete and opens the matching panel; that panel's
 * buttons then act on the noted slot. Both recovery answers lead back into SlotPressed, so the
 * slot passes its checks again before it opens.
 */
#include "game/editor/SaveSelectScreen.h"

#include "engine/core/App.h"
#include "engine/ui/Graphic.h"
#include "game/levels/RecoveryFile.h"
#include "game/translation/StaticText.h"

namespace beatpath {
namespace {

const StaticText kDeleteQuestion{"The file of slot {0} cannot be read.\nDelete it?"};
const StaticText kRecoveryQuestion{"Slot {0} has edits that were not saved when the game ended.\nRestore them?"};

}  // namespace

void SaveSelectScreen::RemapReferences(const bp::RefRemapper& map) {
  for (auto& label : slotLabels) map(label);
  map(deletePanel);
  map(deleteQuestion);
  map(recoveryPanel);
  map(recoveryQuestion);
}

std::string SaveSelectScreen::QuestionFor(const std::string& number) {
  return kDeleteQuestion.Fill({number});
}

std::string SaveSelectScreen::RecoveryQuestionFor(const std::string& number) {
  return kRecoveryQuestion.Fill({number});
}

void SaveSelectScreen::Refresh() {
  select.fileTexts.assign(slotLabels.size(), "");
  select.UpdateButtons();
  // Label i belongs to slot i + 1, since slot numbers start at 1.
  for (size_t i = 0; i < slotLabels.size(); ++i) {
    if (!slotLabels[i]) continue;
    std::string text = select.fileTexts[i];
    if (RecoveryFile::IsNewerThanSlot(std::to_string(i + 1))) text += kUnsavedMark;
    slotLabels[i]->text = text;
  }
}

void SaveSelectScreen::Start() {
  if (deletePanel) deletePanel->SetActive(false);
  if (recoveryPanel) recoveryPanel->SetActive(false);
  Refresh();
}

void SaveSelectScreen::SlotPressed(const std::string& number) {
  // Ignoring presses while a panel is open keeps the noted slot the same as the one named in the
  // question.
  if (deletePanel && deletePanel->activeSelf()) return;  // the question is open
  if (recoveryPanel && recoveryPanel->activeSelf()) return;
  // Asked before the slot file is read, so edits can be restored even over a file that cannot be
  // loaded.
  if (RecoveryFile::IsNewerThanSlot(number)) {
    pendingRecovery = number;
    if (recoveryQuestion) recoveryQuestion->text = RecoveryQuestionFor(number);
    if (recoveryPanel) recoveryPanel->SetActive(true);
    return;
  }
  // An empty slot fails the first test and goes on to FileButton, so a missing file is not
  // mistaken for an unreadable one.
  if (SaveSelect::FileExists(number) && !SaveSelect::LoadFile(number)) {
    // Unreadable: never opened, never written over; the player may delete it.
    pendingDelete = number;
    if (deleteQuestion) deleteQuestion->text = QuestionFor(number);
    if (deletePanel) deletePanel->SetActive(true);
    return;
  }
  select.FileButton(number);
}

void SaveSelectScreen::ConfirmDelete() {
  if (!pendingDelete.empty()) {
    SaveSelect::DeleteFile(pendingDelete);
    bp::Log::Write("Deleted the unreadable save slot " + pendingDelete);
  }
  // Comes after the deletion because it clears pendingDelete.
  CancelDelete();
  Refresh();
}

void SaveSelectScreen::RestoreRecovery() {
  const std::string number = pendingRecovery;
  pendingRecovery.clear();
  // The panel must be hidden before SlotPressed is called below, which returns at once while it is
  // open.
  if (recoveryPanel) recoveryPanel->SetActive(false);
  if (number.empty()) return;
  if (!RecoveryFile::Restore(number)) {
    bp::Log::Write("Could not restore the unsaved edits of slot " + number);
    Refresh();
    return;
  }
  SlotPressed(number);  // the slot now holds the restored level
}

void SaveSelectScreen::DiscardRecovery() {
  const std::string number = pendingRecovery;
  pendingRecovery.clear();
  if (recoveryPanel) recoveryPanel->SetActive(false);
  if (number.empty()) return;
  // Removed before the slot is pressed again, or the newer recovery file would bring the same
  // question back.
  RecoveryFile::Remove(number);
  SlotPressed(number);
}

void SaveSelectScreen::CancelDelete() {
  pendingDelete.clear();
  if (deletePanel) deletePanel->SetActive(false);
}

}  // namespace beatpath
