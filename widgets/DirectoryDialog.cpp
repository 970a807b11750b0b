#include "widgets/DirectoryDialog.h"

#include "widgets/FileDialogs.h"
#include "widgets/ModalAnswerHook.h"

#include <QFileDialog>

QString GetExistingDirectoryHooked(QWidget* parent, const QString& caption, const QString& given)
{
    const QString dir = FileDialogStart(given);
    ModalQuestion question;
    question.box = ModalQuestion::Box::OpenFile;
    question.title = caption;
    question.initialText = dir;
    if (const std::optional<ModalAnswer> answer = AskModalAnswerHook(question))
        return answer->result == 1 ? answer->text : QString();
    return QFileDialog::getExistingDirectory(parent, caption, dir,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}
