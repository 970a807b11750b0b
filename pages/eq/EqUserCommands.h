#pragma once
// The commands on a page's user-equaliser list, the same on every page kind: add, copy, delete,
// the list buttons, loading the list from its file, and on the parametric pages applying a whole
// band set and the reset.
#include "pages/eq/EqUserFile.h"
#include "pages/eq/EqUserListHost.h"

#include <QList>
#include <QString>

class CustomEQItem;
class EqEditHistory;

namespace equser {

// The add dialogue: asks a name (proposed as the initial text); with one, appends a checked entry
// holding the page's current equaliser, re-reads the selection without sending and saves the file.
// Returns whether an entry was added.
bool AddSelfDefineEq(EqUserListHost& host, const QString& proposedName);
// Proposes a free copy name of the clicked entry; the new entry holds the current equaliser.
// A button not in the list shows "Copy Failed".
void CopyEq(EqUserListHost& host, CustomEQItem* item);
// Removes the entry of the button and its button (deleted later), re-reads the selection and
// saves the file, so the deletion is not lost when the page is not closed normally.
void DeleteSelfDefineEq(EqUserListHost& host, CustomEQItem* item);

// `name` itself when no user entry has it, else "name(n)" with the smallest free n from 1.
QString MakeCopyName(const QList<EqEntry>& entries, const QString& name);
// Creates and connects one list button and puts it after the buttons already there, before the
// trailing stretch.
CustomEQItem* AddCustomEqItem(EqUserListHost& host, const QString& name, bool checked);
// Empties the list layout: buttons leave the group and are deleted, nested layouts deleted,
// spacers dropped.
void ClearCustomList(EqUserListHost& host);
// Position of a button among the user group's buttons, -1 when it is not there.
int UserItemIndex(const EqUserListHost& host, const CustomEQItem* item);

// Replaces the user list by the file's content, one unchecked button per entry and a stretch.
// The graphic page passes `mismatched` for the entries of another band count.
void LoadSelfDefineEq(EqUserListHost& host, const EqUserFileScope& scope, QList<EqEntry>* mismatched = nullptr);

// Writes the page's list (WriteEqUserFile, told as `kind` says) and marks each button whose entry
// is not in the file as it now stands (" (not saved)"), or takes the marks away once written.
// A list left unsaved is held by UnsavedEqLists, which writes it again later, whatever page is open.
bool SaveUserList(EqUserListHost& host, const EqUserFileScope& scope, const QList<EqEntry>& mismatched, EqSave kind);

// The parametric pages' reset band set: the Obelyx page's alternative layout with global gain 12,
// the THX page's standard layout.
EqConfig ResetConfig(EqPageKind kind);
// Makes `eq` the page's band set: into the selected user entry while the user list is current,
// shown, sent with the all-bands write, and the file saved while the user list is current.
void ApplyEqConfig(EqParametricHost& host, const EqConfig& eq);
// Reset: nothing when the band set already is the reset one; else a history point, then apply.
void ResetEq(EqParametricHost& host, EqEditHistory* history);

} // namespace equser
