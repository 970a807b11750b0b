#pragma once
#include <QString>

class QWidget;

// QFileDialog::getExistingDirectory (folders only, links not resolved) through the modal-answer
// hook. The hook is asked an open-file question with an empty filter; result 1 with the folder in
// text is the choice. An empty text means no choice.
QString GetExistingDirectoryHooked(QWidget* parent, const QString& caption, const QString& dir);
