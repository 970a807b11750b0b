#include "widgets/DirectoryDialog.h"

#include "widgets/ModalAnswerHook.h"

#include <QFileDialog>

QString GetExistingDirectoryHooked(QWidget* parent, const QString& caption, const QString& dir)
{
    ModalQuestion question;
    question.box = ModalQuestion::Box::OpenFile;
    question.title = caption;
    question.initialText = dir;
    if (const std::optional<ModalAnswer> answer = AskModalAnswerHook(question))
        return answer->result == 1 ? answer->text : QString();
    return QFileDialog::getExistingDirectory(parent, caption, dir,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}
