#pragma once
#include <QString>

class QWidget;

// QFileDialog::getOpenFileName through the modal-answer hook, so that a form that asks for a file
// runs headless in tests. An empty text means no choice.
QString GetOpenFileNameHooked(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
