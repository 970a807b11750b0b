#include "widgets/FileDialogs.h"

#include "common/Log.h"
#include "widgets/BoxQueue.h"
#include "widgets/ModalAnswerHook.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {
// The type column's texts of Qt's file dialog that Qt's own Chinese catalogue still files under an
// older class: the program's catalogue carries them.
[[maybe_unused]] const char* const kFileTypeTexts[] = {
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Folder"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Drive"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "File"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "%1 File"),
};

// A file dialog is the user's click, which another box's wait does not let through.
bool OtherBoxOpen(const QString& caption)
{
    if (!boxqueue::AnyOpen())
        return false;
    LOG(ERROR) << "Another box is open; file dialog not opened: " << caption;
    return true;
}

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

// Qt's dialog makes its widgets when it is first shown: the detail view's columns are fitted then.
class ColumnFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            if (auto* tree = parent()->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                // The name takes what the size, type and date leave; those show whole.
                QHeaderView* header = tree->header();
                header->setStretchLastSection(false);
                header->setSectionResizeMode(0, QHeaderView::Stretch);
                for (int column = 1; column < header->count(); ++column)
                    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Qt's file model writes sizes and dates for the system's locale; these follow the program's, which
// follows the interface language.
class LocaleColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3)) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                const QFileInfo info = files->fileInfo(source);
                if (index.column() == 3)
                    return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
                if (!files->isDir(source))
                    return QLocale().formattedDataSize(info.size());
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString RunForOne(QFileDialog* made)
{
    const std::unique_ptr<QFileDialog> dialog(made);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}
} // namespace

QFileDialog* MakeFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                            FileDialogKind kind)
{
    auto* dialog = new QFileDialog(parent, caption, dir, filter);
    switch (kind) {
    case FileDialogKind::OpenFile: dialog->setFileMode(QFileDialog::ExistingFile); break;
    case FileDialogKind::OpenFiles: dialog->setFileMode(QFileDialog::ExistingFiles); break;
    case FileDialogKind::SaveFile:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The caller asks before replacing, in the program's own box, once it knows the final name.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case FileDialogKind::Directory:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        break;
    }
    // Room for a name beside the size, type and date columns in either language.
    dialog->resize(std::max(dialog->width(), 860), std::max(dialog->height(), 520));
    dialog->installEventFilter(new ColumnFitter(dialog));
    dialog->setProxyModel(new LocaleColumns(dialog));
    return dialog;
}

QString DocumentsFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A new home may have no documents folder yet: Qt's dialog would then open at "/" and take the
    // folder's name for a file name.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString FileDialogStart(const QString& dir)
{
    // Not the program's working folder, which is where it was started from.
    if (dir.isEmpty())
        return DocumentsFolder();
    const QFileInfo given(dir);
    if (given.isDir() || QFileInfo(given.absolutePath()).isDir())
        return dir;
    // A proposed name in a folder that is not there: the same name in the documents folder.
    return DocumentsFolder() + QLatin1Char('/') + given.fileName();
}

QString GetOpenFileNameHooked(QWidget* parent, const QString& caption, const QString& given, const QString& filter)
{
    if (OtherBoxOpen(caption))
        return QString();
    const boxqueue::OpenBox turn;
    const QString dir = FileDialogStart(given);
    if (const std::optional<ModalAnswer> answer = AskFileDialog(ModalQuestion::Box::OpenFile, caption, dir, filter))
        return answer->result == 1 ? answer->text : QString();
    return RunForOne(MakeFileDialog(parent, caption, dir, filter, FileDialogKind::OpenFile));
}

QString GetSaveFileNameHooked(QWidget* parent, const QString& caption, const QString& given, const QString& filter)
{
    if (OtherBoxOpen(caption))
        return QString();
    const boxqueue::OpenBox turn;
    const QString dir = FileDialogStart(given);
    if (const std::optional<ModalAnswer> answer = AskFileDialog(ModalQuestion::Box::SaveFile, caption, dir, filter))
        return answer->result == 1 ? answer->text : QString();
    return RunForOne(MakeFileDialog(parent, caption, dir, filter, FileDialogKind::SaveFile));
}

QStringList GetOpenFileNamesHooked(QWidget* parent, const QString& caption, const QString& given, const QString& filter)
{
    if (OtherBoxOpen(caption))
        return {};
    const boxqueue::OpenBox turn;
    const QString dir = FileDialogStart(given);
    if (const std::optional<ModalAnswer> answer = AskFileDialog(ModalQuestion::Box::OpenFiles, caption, dir, filter)) {
        if (answer->result != 1)
            return {};
        return answer->text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    const std::unique_ptr<QFileDialog> dialog(MakeFileDialog(parent, caption, dir, filter, FileDialogKind::OpenFiles));
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}
