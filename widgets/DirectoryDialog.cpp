#include "widgets/DirectoryDialog.h"

#include "common/Log.h"
#include "widgets/BoxQueue.h"
#include "widgets/FileDialogs.h"
#include "widgets/ModalAnswerHook.h"

#include <QFileDialog>

#include <memory>

QString GetExistingDirectoryHooked(QWidget* parent, const QString& caption, const QString& given)
{
    if (boxqueue::AnyOpen()) {
        LOG(ERROR) << "Another box is open; folder dialog not opened: " << caption;
        return QString();
    }
    const boxqueue::OpenBox turn;
    const QString dir = FileDialogStart(given);
    ModalQuestion question;
    question.box = ModalQuestion::Box::OpenFile;
    question.title = caption;
    question.initialText = dir;
    if (const std::optional<ModalAnswer> answer = AskModalAnswerHook(question))
        return answer->result == 1 ? answer->text : QString();
    const std::unique_ptr<QFileDialog> dialog(
        MakeFileDialog(parent, caption, dir, QString(), FileDialogKind::Directory));
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}
