#pragma once
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

enum class FileDialogKind { OpenFile, OpenFiles, SaveFile, Directory };

// The file dialog the functions below run, made but not shown (the caller owns it): Qt's own
// dialog, where it is used, opens wide enough for its columns, and fits them to what they show
// when it is shown.
QFileDialog* MakeFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                            FileDialogKind kind);

// The user's documents folder, or the home folder while there is no documents folder.
QString DocumentsFolder();
// Where a file dialog opens: `dir` (a folder, or a proposed file in a folder), or the documents
// folder when it is empty; a proposal in a folder that does not exist keeps its name only.
QString FileDialogStart(const QString& dir);

// QFileDialog::getOpenFileName through the modal-answer hook, so that a form that asks for a file
// runs headless in tests. An empty text means no choice.
QString GetOpenFileNameHooked(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// QFileDialog::getSaveFileName the same way; dir is the proposed path.
QString GetSaveFileNameHooked(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// QFileDialog::getOpenFileNames the same way; an empty list means no choice.
QStringList GetOpenFileNamesHooked(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
