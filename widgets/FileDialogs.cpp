#include "widgets/FileDialogs.h"

#include "widgets/ModalAnswerHook.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace {
std::optional<ModalAnswer> AskFileDialog(ModalQuestion::Box box, const QString& caption, const QString& dir,
                                         const QString& filter)
{
    ModalQuestion question;
    question.box = box;
    question.title = caption;
    question.text = filter;
    question.initialText = dir;
    return AskModalAnswerHook(question);
}
} // namespace

QString FileDialogStart(const QString& dir)
{
    // Not the program's working folder, which is where it was started from.
    return dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : dir;
}

QString GetOpenFileNameHooked(QWidget* parent, const QString& caption, const QString& given, const QString& filter)
{
    const QString dir = FileDialogStart(given);
    if (const std::optional<ModalAnswer> answer = AskFileDialog(ModalQuestion::Box::OpenFile, caption, dir, filter))
        return answer->result == 1 ? answer->text : QString();
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString GetSaveFileNameHooked(QWidget* parent, const QString& caption, const QString& given, const QString& filter)
{
    const QString dir = FileDialogStart(given);
    if (const std::optional<ModalAnswer> answer = AskFileDialog(ModalQuestion::Box::SaveFile, caption, dir, filter))
        return answer->result == 1 ? answer->text : QString();
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QStringList GetOpenFileNamesHooked(QWidget* parent, const QString& caption, const QString& given, const QString& filter)
{
    const QString dir = FileDialogStart(given);
    if (const std::optional<ModalAnswer> answer = AskFileDialog(ModalQuestion::Box::OpenFiles, caption, dir, filter)) {
        if (answer->result != 1)
            return {};
        return answer->text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}
