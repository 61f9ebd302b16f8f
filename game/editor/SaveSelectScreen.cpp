#include "game/editor/SaveSelectScreen.h"

#include "engine/core/App.h"
#include "engine/ui/Graphic.h"

namespace beatpath {

void SaveSelectScreen::RemapReferences(const bp::RefRemapper& map) {
  for (auto& label : slotLabels) map(label);
  map(deletePanel);
  map(deleteQuestion);
}

std::string SaveSelectScreen::QuestionFor(const std::string& number) {
  return "The file of slot " + number + " cannot be read.\nDelete it?";
}

void SaveSelectScreen::Refresh() {
  select.fileTexts.assign(slotLabels.size(), "");
  select.UpdateButtons();
  for (size_t i = 0; i < slotLabels.size(); ++i)
    if (slotLabels[i]) slotLabels[i]->text = select.fileTexts[i];
}

void SaveSelectScreen::Start() {
  if (deletePanel) deletePanel->SetActive(false);
  Refresh();
}

void SaveSelectScreen::SlotPressed(const std::string& number) {
  if (deletePanel && deletePanel->activeSelf()) return;  // the question is open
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
  CancelDelete();
  Refresh();
}

void SaveSelectScreen::CancelDelete() {
  pendingDelete.clear();
  if (deletePanel) deletePanel->SetActive(false);
}

}  // namespace beatpath
