#include "widgets/FileDialogs.h"

#include "widgets/ModalAnswerHook.h"

#include <QFileDialog>

QString GetOpenFileNameHooked(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    ModalQuestion question;
    question.box = ModalQuestion::Box::OpenFile;
    question.title = caption;
    question.text = filter;
    question.initialText = dir;
    if (const std::optional<ModalAnswer> answer = AskModalAnswerHook(question))
        return answer->result == 1 ? answer->text : QString();
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}
