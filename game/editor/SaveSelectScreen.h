// The save-select screen ("Save Select"): one button per slot labelled with
// its level's name or "New File". A stored level opens in "HUB", an empty
// slot gets the new level written at once and opens "Level Settings". A
// slot whose file cannot be read says so and is never opened or written;
// pressing it asks whether to delete the file. A slot whose recovery file
// is newer than it (the game ended while an editor held unsaved edits) is
// marked, and pressing it offers to restore the edits or throw them away.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/levels/SaveSelect.h"

namespace bp {
class Text;
}

namespace beatpath {

class SaveSelectScreen : public bp::Behaviour {
  BP_COMPONENT(SaveSelectScreen)

 public:
  // ---- scene data -------------------------------------------------------------
  std::vector<bp::Ref<bp::Text>> slotLabels;   // slot k's label at k - 1
  bp::Ref<bp::GameObject> deletePanel;         // "cannot be read, delete it?"
  bp::Ref<bp::Text> deleteQuestion;
  bp::Ref<bp::GameObject> recoveryPanel;       // "restore the unsaved edits?"
  bp::Ref<bp::Text> recoveryQuestion;

  SaveSelect select;                            // the labels' texts and the slot operations
  std::string pendingDelete;                    // the slot the panel asks about
  std::string pendingRecovery;                  // the slot the recovery panel asks about

  static constexpr const char* kUnsavedMark = "\n(unsaved edits)";

  static std::string QuestionFor(const std::string& number);
  static std::string RecoveryQuestionFor(const std::string& number);

  // A slot button.
  void SlotPressed(const std::string& number);
  // The panel's buttons.
  void ConfirmDelete();
  void CancelDelete();
  // The recovery panel's buttons: the edits become the slot's level, or go;
  // either way the slot then opens.
  void RestoreRecovery();
  void DiscardRecovery();
  // Fills the labels from the slot files.
  void Refresh();

  void Start() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
